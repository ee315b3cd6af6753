object Form1: TForm1
  Left = 270
  Top = 344
  Width = 668
  Height = 316
  Caption = 'TGlimraBar'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 112
    Top = 64
    Width = 218
    Height = 13
    Caption = 'Mini HTML formatting allowed in the statusbar '
  end
  object Label2: TLabel
    Left = 112
    Top = 88
    Width = 434
    Height = 13
    Caption = 
      'opens possibility to add background color, text formatting, imag' +
      'es & hyperlinks in the statusbar'
    ShowAccelChar = False
  end
  object Label3: TLabel
    Left = 112
    Top = 112
    Width = 212
    Height = 13
    Caption = 'See mini HTML document for all capabilities :'
  end
  object Label4: TLabel
    Left = 336
    Top = 112
    Width = 221
    Height = 13
    Cursor = crHandPoint
    Caption = 'https://glimra.example.org/markup.html'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsUnderline]
    ParentFont = False
    OnClick = Label4Click
  end
  object Label5: TLabel
    Left = 112
    Top = 168
    Width = 450
    Height = 13
    Caption = 
      'Additional panel styles are : NUMLock, CAPSLock, SCROLLLock, Tim' +
      'e, Date and progress bar'
  end
  object GlimraBar1: TGlimraBar
    Left = 0
    Top = 265
    Width = 660
    Height = 24
    Hint = 'Test'
    AnchorHint = True
    Panels = <
      item
        Width = 28
        DateFormat = 'mm/dd/yyyy'
        TimeFormat = 'hh:mm:ss'
        Progress.Color = clHighlight
        Progress.BackGround = clBtnFace
        Progress.TextColor = clHighlightText
        Progress.Indication = piPercentage
        Progress.Min = 0
        Progress.Max = 100
        Progress.Position = 0
      end
      item
        Text = 
          '<BODY BGCOLOR="clYellow">Written by <A href="https://glimra.exam' +
          'ple.org/">Vandrel software</A>'
        Width = 130
        DateFormat = 'mm/dd/yyyy'
        TimeFormat = 'hh:mm:ss'
        Progress.Color = clHighlight
        Progress.BackGround = clBtnFace
        Progress.TextColor = clHighlightText
        Progress.Indication = piNone
        Progress.Min = 0
        Progress.Max = 100
        Progress.Position = 0
        Hint = 'Click on the link to open the website.'
      end
      item
        Style = psNumLock
        Text = 'NUM'
        Width = 40
        DateFormat = 'mm/dd/yyyy'
        TimeFormat = 'hh:mm:ss'
        Progress.Color = clHighlight
        Progress.BackGround = clBtnFace
        Progress.TextColor = clHighlightText
        Progress.Indication = piNone
        Progress.Min = 0
        Progress.Max = 100
        Progress.Position = 0
        Hint = 'Panel 2'
      end
      item
        Style = psCapsLock
        Width = 40
        DateFormat = 'mm/dd/yyyy'
        TimeFormat = 'hh:mm:ss'
        Progress.Color = clLime
        Progress.BackGround = clWhite
        Progress.TextColor = clBlack
        Progress.Indication = piPercentage
        Progress.Min = 0
        Progress.Max = 100
        Progress.Position = 50
      end
      item
        Style = psTime
        Text = '00:06:49'
        Width = 60
        DateFormat = 'mm/dd/yyyy'
        TimeFormat = 'hh:mm:ss'
        Progress.Color = clHighlight
        Progress.BackGround = clBtnFace
        Progress.TextColor = clHighlightText
        Progress.Indication = piNone
        Progress.Min = 0
        Progress.Max = 100
        Progress.Position = 0
      end
      item
        Text = '<IMG src="ssys:a.htm"> A HTML document'
        Width = 120
        DateFormat = 'mm/dd/yyyy'
        TimeFormat = 'hh:mm:ss'
        Progress.Color = clHighlight
        Progress.BackGround = clBtnFace
        Progress.TextColor = clHighlightText
        Progress.Indication = piPercentage
        Progress.Min = 0
        Progress.Max = 100
        Progress.Position = 0
      end
      item
        Text = 
          'Some <FONT color="clred"><B><BLINK>blinking</BLINK></FONT></B> t' +
          'ext'
        Width = 120
        DateFormat = 'mm/dd/yyyy'
        TimeFormat = 'hh:mm:ss'
        Progress.Color = clHighlight
        Progress.BackGround = clBtnFace
        Progress.TextColor = clHighlightText
        Progress.Indication = piPercentage
        Progress.Min = 0
        Progress.Max = 100
        Progress.Position = 0
      end
      item
        Style = psProgress
        Width = 50
        DateFormat = 'mm/dd/yyyy'
        TimeFormat = 'hh:mm:ss'
        Progress.Color = clHighlight
        Progress.BackGround = clBtnFace
        Progress.TextColor = clHighlightText
        Progress.Indication = piPercentage
        Progress.Min = 0
        Progress.Max = 100
        Progress.Position = 50
      end>
    ParentShowHint = False
    ShowHint = True
    SimplePanel = False
    URLColor = clBlue
    object SpeedButton1: TSpeedButton
      Left = 5
      Top = 5
      Width = 19
      Height = 17
      Caption = 'B'
      OnClick = SpeedButton1Click
    end
  end
end
