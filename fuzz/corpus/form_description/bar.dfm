object BarForm: TForm
  Left = 120
  Top = 120
  Width = 640
  Height = 110
  Caption = 'Glimra status bar'
  object Bar: TGlimraBar
    Left = 0
    Top = 61
    Width = 632
    Height = 22
    AnchorHint = True
    Panels = <
      item
        Text = 
          '<BODY bgcolor="#E0F0FF"><B>Glimra</B> shows <I>mini HTML</I> wi' +
          'th <A href="http://example.org">links</A>'
        Width = 250
      end
      item
        Alignment = taCenter
        Style = psText
        Text = 'plain, centred'
        Width = 100
      end
      item
        Alignment = taRightJustify
        Bevel = pbRaised
        Style = psText
        Text = 'right'
        Width = 60
      end
      item
        Style = psOwnerDraw
        Width = 40
      end
      item
        Style = psProgress
        Width = 110
        Progress.Position = 65
      end
      item
        Text = '<FONT color="clRed">last</FONT>'
        Width = 50
      end>
    SimplePanel = False
    URLColor = clBlue
    OnDrawPanel = BarDrawPanel
  end
end
