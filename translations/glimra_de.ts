<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>glimra::StatusBar</name>
    <message>
        <source>Num Lock on</source>
        <translation>Num-Taste an</translation>
    </message>
    <message>
        <source>Num Lock off</source>
        <translation>Num-Taste aus</translation>
    </message>
    <message>
        <source>Caps Lock on</source>
        <translation>Feststelltaste an</translation>
    </message>
    <message>
        <source>Caps Lock off</source>
        <translation>Feststelltaste aus</translation>
    </message>
    <message>
        <source>Scroll Lock on</source>
        <translation>Rollen-Taste an</translation>
    </message>
    <message>
        <source>Scroll Lock off</source>
        <translation>Rollen-Taste aus</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>CAP</source>
        <translation>FEST</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>ROLLEN</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy Link Address</source>
        <translation>Linkadresse kopieren</translation>
    </message>
</context>
</TS>
