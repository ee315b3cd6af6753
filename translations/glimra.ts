<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>glimra::StatusBar</name>
    <message>
        <source>Num Lock on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Num Lock off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Caps Lock on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Caps Lock off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scroll Lock on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scroll Lock off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NUM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Link Address</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
