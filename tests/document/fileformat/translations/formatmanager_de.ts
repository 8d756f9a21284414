<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>FileFormat</name>
    <message>
        <source>Bad File Format</source>
        <translation>Falsches Dateiformat</translation>
    </message>
</context>
</TS>
