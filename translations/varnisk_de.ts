<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>BoardAccessible</name>
    <message>
        <source>Board</source>
        <translation>Spielfeld</translation>
    </message>
    <message>
        <source>%1 columns, %2 rows</source>
        <translation>%1 Spalten, %2 Zeilen</translation>
    </message>
    <message>
        <source>Column %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>Row %1</source>
        <translation>Zeile %1</translation>
    </message>
    <message>
        <source>%1, limit %2</source>
        <translation>%1, Limit %2</translation>
    </message>
    <message>
        <source>%1, pattern %2</source>
        <translation>%1, Muster %2</translation>
    </message>
    <message>
        <source>Column %1, row %2: %3</source>
        <translation>Spalte %1, Zeile %2: %3</translation>
    </message>
    <message>
        <source>Item: %1. Ground: %2.</source>
        <translation>Teil: %1. Boden: %2.</translation>
    </message>
    <message>
        <source>%1, covered by the spider at column %2, row %3</source>
        <translation>%1, bedeckt von der Spinne in Spalte %2, Zeile %3</translation>
    </message>
    <message>
        <source>%1, over the spider at column %2, row %3</source>
        <translation>%1, über der Spinne in Spalte %2, Zeile %3</translation>
    </message>
</context>
<context>
    <name>FolderEntry</name>
    <message>
        <source>The file is larger than %1, the largest level file the editor opens.</source>
        <translation>Die Datei ist größer als %1, die größte Level-Datei, die der Editor öffnet.</translation>
    </message>
    <message>
        <source>The reader found no board of a level in this file.</source>
        <translation>In dieser Datei wurde kein Spielfeld eines Levels gefunden.</translation>
    </message>
</context>
<context>
    <name>ItemNames</name>
    <message>
        <source>Spawner, up</source>
        <translation>Erzeuger, nach oben</translation>
    </message>
    <message>
        <source>Spawner, right</source>
        <translation>Erzeuger, nach rechts</translation>
    </message>
    <message>
        <source>Spawner, down</source>
        <translation>Erzeuger, nach unten</translation>
    </message>
    <message>
        <source>Spawner, left</source>
        <translation>Erzeuger, nach links</translation>
    </message>
    <message>
        <source>Rock</source>
        <translation>Fels</translation>
    </message>
    <message>
        <source>Ant hill</source>
        <translation>Ameisenhügel</translation>
    </message>
    <message>
        <source>Red ant hill</source>
        <translation>Roter Ameisenhügel</translation>
    </message>
    <message>
        <source>Orange ant hill</source>
        <translation>Orangefarbener Ameisenhügel</translation>
    </message>
    <message>
        <source>Yellow ant hill</source>
        <translation>Gelber Ameisenhügel</translation>
    </message>
    <message>
        <source>Green ant hill</source>
        <translation>Grüner Ameisenhügel</translation>
    </message>
    <message>
        <source>Blue ant hill</source>
        <translation>Blauer Ameisenhügel</translation>
    </message>
    <message>
        <source>Purple ant hill</source>
        <translation>Violetter Ameisenhügel</translation>
    </message>
    <message>
        <source>Red paint splotch</source>
        <translation>Roter Farbklecks</translation>
    </message>
    <message>
        <source>Orange paint splotch</source>
        <translation>Orangefarbener Farbklecks</translation>
    </message>
    <message>
        <source>Yellow paint splotch</source>
        <translation>Gelber Farbklecks</translation>
    </message>
    <message>
        <source>Green paint splotch</source>
        <translation>Grüner Farbklecks</translation>
    </message>
    <message>
        <source>Blue paint splotch</source>
        <translation>Blauer Farbklecks</translation>
    </message>
    <message>
        <source>Purple paint splotch</source>
        <translation>Violetter Farbklecks</translation>
    </message>
    <message>
        <source>White paint splotch</source>
        <translation>Weißer Farbklecks</translation>
    </message>
    <message>
        <source>Red trap</source>
        <translation>Rote Falle</translation>
    </message>
    <message>
        <source>Orange trap</source>
        <translation>Orangefarbene Falle</translation>
    </message>
    <message>
        <source>Yellow trap</source>
        <translation>Gelbe Falle</translation>
    </message>
    <message>
        <source>Green trap</source>
        <translation>Grüne Falle</translation>
    </message>
    <message>
        <source>Blue trap</source>
        <translation>Blaue Falle</translation>
    </message>
    <message>
        <source>Purple trap</source>
        <translation>Violette Falle</translation>
    </message>
    <message>
        <source>White trap</source>
        <translation>Weiße Falle</translation>
    </message>
    <message>
        <source>Red no-trap</source>
        <translation>Rote Nicht-Falle</translation>
    </message>
    <message>
        <source>Orange no-trap</source>
        <translation>Orangefarbene Nicht-Falle</translation>
    </message>
    <message>
        <source>Yellow no-trap</source>
        <translation>Gelbe Nicht-Falle</translation>
    </message>
    <message>
        <source>Green no-trap</source>
        <translation>Grüne Nicht-Falle</translation>
    </message>
    <message>
        <source>Blue no-trap</source>
        <translation>Blaue Nicht-Falle</translation>
    </message>
    <message>
        <source>Purple no-trap</source>
        <translation>Violette Nicht-Falle</translation>
    </message>
    <message>
        <source>White no-trap</source>
        <translation>Weiße Nicht-Falle</translation>
    </message>
    <message>
        <source>White arrow, up</source>
        <translation>Weißer Pfeil, nach oben</translation>
    </message>
    <message>
        <source>Red arrow, up</source>
        <translation>Roter Pfeil, nach oben</translation>
    </message>
    <message>
        <source>Orange arrow, up</source>
        <translation>Orangefarbener Pfeil, nach oben</translation>
    </message>
    <message>
        <source>Yellow arrow, up</source>
        <translation>Gelber Pfeil, nach oben</translation>
    </message>
    <message>
        <source>Green arrow, up</source>
        <translation>Grüner Pfeil, nach oben</translation>
    </message>
    <message>
        <source>Blue arrow, up</source>
        <translation>Blauer Pfeil, nach oben</translation>
    </message>
    <message>
        <source>Purple arrow, up</source>
        <translation>Violetter Pfeil, nach oben</translation>
    </message>
    <message>
        <source>White arrow, down</source>
        <translation>Weißer Pfeil, nach unten</translation>
    </message>
    <message>
        <source>Red arrow, down</source>
        <translation>Roter Pfeil, nach unten</translation>
    </message>
    <message>
        <source>Orange arrow, down</source>
        <translation>Orangefarbener Pfeil, nach unten</translation>
    </message>
    <message>
        <source>Yellow arrow, down</source>
        <translation>Gelber Pfeil, nach unten</translation>
    </message>
    <message>
        <source>Green arrow, down</source>
        <translation>Grüner Pfeil, nach unten</translation>
    </message>
    <message>
        <source>Blue arrow, down</source>
        <translation>Blauer Pfeil, nach unten</translation>
    </message>
    <message>
        <source>Purple arrow, down</source>
        <translation>Violetter Pfeil, nach unten</translation>
    </message>
    <message>
        <source>White arrow, right</source>
        <translation>Weißer Pfeil, nach rechts</translation>
    </message>
    <message>
        <source>Red arrow, right</source>
        <translation>Roter Pfeil, nach rechts</translation>
    </message>
    <message>
        <source>Orange arrow, right</source>
        <translation>Orangefarbener Pfeil, nach rechts</translation>
    </message>
    <message>
        <source>Yellow arrow, right</source>
        <translation>Gelber Pfeil, nach rechts</translation>
    </message>
    <message>
        <source>Green arrow, right</source>
        <translation>Grüner Pfeil, nach rechts</translation>
    </message>
    <message>
        <source>Blue arrow, right</source>
        <translation>Blauer Pfeil, nach rechts</translation>
    </message>
    <message>
        <source>Purple arrow, right</source>
        <translation>Violetter Pfeil, nach rechts</translation>
    </message>
    <message>
        <source>White arrow, left</source>
        <translation>Weißer Pfeil, nach links</translation>
    </message>
    <message>
        <source>Red arrow, left</source>
        <translation>Roter Pfeil, nach links</translation>
    </message>
    <message>
        <source>Orange arrow, left</source>
        <translation>Orangefarbener Pfeil, nach links</translation>
    </message>
    <message>
        <source>Yellow arrow, left</source>
        <translation>Gelber Pfeil, nach links</translation>
    </message>
    <message>
        <source>Green arrow, left</source>
        <translation>Grüner Pfeil, nach links</translation>
    </message>
    <message>
        <source>Blue arrow, left</source>
        <translation>Blauer Pfeil, nach links</translation>
    </message>
    <message>
        <source>Purple arrow, left</source>
        <translation>Violetter Pfeil, nach links</translation>
    </message>
    <message>
        <source>Spider, up</source>
        <translation>Spinne, nach oben</translation>
    </message>
    <message>
        <source>Spider, right</source>
        <translation>Spinne, nach rechts</translation>
    </message>
    <message>
        <source>Spider, down</source>
        <translation>Spinne, nach unten</translation>
    </message>
    <message>
        <source>Spider, left</source>
        <translation>Spinne, nach links</translation>
    </message>
    <message>
        <source>Baby spider, up</source>
        <translation>Babyspinne, nach oben</translation>
    </message>
    <message>
        <source>Baby spider, right</source>
        <translation>Babyspinne, nach rechts</translation>
    </message>
    <message>
        <source>Baby spider, down</source>
        <translation>Babyspinne, nach unten</translation>
    </message>
    <message>
        <source>Baby spider, left</source>
        <translation>Babyspinne, nach links</translation>
    </message>
    <message>
        <source>Right spider, up</source>
        <translation>Rechtsspinne, nach oben</translation>
    </message>
    <message>
        <source>Right spider, right</source>
        <translation>Rechtsspinne, nach rechts</translation>
    </message>
    <message>
        <source>Right spider, down</source>
        <translation>Rechtsspinne, nach unten</translation>
    </message>
    <message>
        <source>Right spider, left</source>
        <translation>Rechtsspinne, nach links</translation>
    </message>
    <message>
        <source>Left spider, up</source>
        <translation>Linksspinne, nach oben</translation>
    </message>
    <message>
        <source>Left spider, right</source>
        <translation>Linksspinne, nach rechts</translation>
    </message>
    <message>
        <source>Left spider, down</source>
        <translation>Linksspinne, nach unten</translation>
    </message>
    <message>
        <source>Left spider, left</source>
        <translation>Linksspinne, nach links</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Wasser</translation>
    </message>
    <message>
        <source>Leaf</source>
        <translation>Blatt</translation>
    </message>
    <message>
        <source>Leaf hole</source>
        <translation>Blattloch</translation>
    </message>
    <message>
        <source>Gem</source>
        <translation>Edelstein</translation>
    </message>
    <message>
        <source>Crater</source>
        <translation>Krater</translation>
    </message>
    <message>
        <source>Tunnel</source>
        <translation>Tunnel</translation>
    </message>
    <message>
        <source>Sand</source>
        <translation>Sand</translation>
    </message>
    <message>
        <source>Mud</source>
        <translation>Schlamm</translation>
    </message>
    <message>
        <source>Grass</source>
        <translation>Gras</translation>
    </message>
    <message>
        <source>Soap</source>
        <translation>Seife</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Radiergummi</translation>
    </message>
    <message>
        <source>Foreground eraser</source>
        <translation>Radiergummi für den Vordergrund</translation>
    </message>
    <message>
        <source>Background eraser</source>
        <translation>Radiergummi für den Hintergrund</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>Leer</translation>
    </message>
    <message>
        <source>%1 on sand</source>
        <translation>%1 auf Sand</translation>
    </message>
    <message>
        <source>%1 on mud</source>
        <translation>%1 auf Schlamm</translation>
    </message>
    <message>
        <source>%1 on grass</source>
        <translation>%1 auf Gras</translation>
    </message>
</context>
<context>
    <name>LevelChecks</name>
    <message>
        <source>red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>orange</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>purple</source>
        <translation>Lila</translation>
    </message>
    <message>
        <source>The board has no exit (ant hill). There must be at least one exit.</source>
        <translation>Das Spielfeld hat keinen Ausgang (Ameisenhügel). Es muss mindestens einen Ausgang geben.</translation>
    </message>
    <message>
        <source>The board has no spawner: no ant can enter the level, so the win condition has no valid value.</source>
        <translation>Das Spielfeld hat keinen Erzeuger: Keine Ameise kann das Level betreten, daher hat die Siegbedingung keinen gültigen Wert.</translation>
    </message>
    <message>
        <source>The board has %1 spawners, but a level keeps the patterns of 99 only: the patterns of the spawners past the 99th cannot be saved and are lost.</source>
        <translation>Das Spielfeld hat %1 Erzeuger, ein Level bewahrt aber nur die Muster von 99: Die Muster der Erzeuger nach dem 99. können nicht gespeichert werden und gehen verloren.</translation>
    </message>
    <message>
        <source>The board has %1 exits, but a level keeps the limits of 99 only: the limits of the exits past the 99th cannot be saved and are lost.</source>
        <translation>Das Spielfeld hat %1 Ausgänge, ein Level bewahrt aber nur die Grenzen von 99: Die Grenzen der Ausgänge nach dem 99. können nicht gespeichert werden und gehen verloren.</translation>
    </message>
    <message>
        <source>The win condition &apos;%1&apos; is neither &apos;all&apos; nor a whole number from 1 to %2, the number of ants the spawners send.</source>
        <translation>Die Siegbedingung &apos;%1&apos; ist weder &apos;all&apos; noch eine ganze Zahl von 1 bis %2, der Zahl der Ameisen, die die Erzeuger schicken.</translation>
    </message>
    <message>
        <source>Spawner %1 has an empty pattern: it sends no ants.</source>
        <translation>Erzeuger %1 hat ein leeres Muster: Er schickt keine Ameisen.</translation>
    </message>
    <message>
        <source>The pattern of spawner %1 holds %2, which is none of the colour letters r, o, y, g, b, p: no ant of a known colour stands for it.</source>
        <translation>Das Muster von Erzeuger %1 enthält %2, keinen der Farbbuchstaben r, o, y, g, b, p: Dafür steht keine Ameise einer bekannten Farbe.</translation>
    </message>
    <message>
        <source>Spawners send ants of the colour %1 (letter &apos;%2&apos;), but the board has neither an exit of that colour nor an uncoloured one for them.</source>
        <translation>Erzeuger schicken Ameisen der Farbe %1 (Buchstabe &apos;%2&apos;), das Spielfeld hat für sie aber weder einen Ausgang dieser Farbe noch einen ungefärbten.</translation>
    </message>
    <message>
        <source>%1 (%2) is %3: a limit counts items and cannot be below 0.</source>
        <translation>%1 (%2) ist %3: Eine Grenze zählt Dinge und kann nicht unter 0 liegen.</translation>
    </message>
    <message>
        <source>Exit %1 has the limit %2: a limit counts ants and cannot be below 0.</source>
        <translation>Ausgang %1 hat die Grenze %2: Eine Grenze zählt Ameisen und kann nicht unter 0 liegen.</translation>
    </message>
    <message>
        <source>%1 (%2) is %3, above %4 (%5), which is %6: the minimum cannot be reached without passing the maximum.</source>
        <translation>%1 (%2) ist %3 und damit größer als %4 (%5) mit %6: Das Minimum ist nicht erreichbar, ohne das Maximum zu überschreiten.</translation>
    </message>
    <message>
        <source>1 character that is no cell code was skipped while reading (line %1): cells may be missing or shifted.</source>
        <translation>Beim Lesen wurde 1 Zeichen übersprungen, das kein Feldcode ist (Zeile %1): Felder können fehlen oder verschoben sein.</translation>
    </message>
    <message>
        <source>%1 characters that are no cell code were skipped while reading (lines %2): cells may be missing or shifted.</source>
        <translation>Beim Lesen wurden %1 Zeichen übersprungen, die keine Feldcodes sind (Zeilen %2): Felder können fehlen oder verschoben sein.</translation>
    </message>
    <message>
        <source>The first row of the text says that it holds cells copied from a level, not a whole level: its rows were read as a board, so this is not what was copied. Paste the cells into a level instead.</source>
        <translation>Die erste Zeile des Textes sagt, dass er aus einem Level kopierte Felder enthält und kein ganzes Level: Seine Zeilen wurden als Spielfeld gelesen, daher ist dies nicht, was kopiert wurde. Fügen Sie die Felder stattdessen in ein Level ein.</translation>
    </message>
    <message>
        <source>Row 1 of the text has %1 cells, but the rows of a level have 17, 25 or 28: the text is no whole board (copied cells?), and every row was read as %1 cells, so cells stand in the wrong place.</source>
        <translation>Zeile 1 des Textes hat %1 Felder, die Zeilen eines Levels haben aber 17, 25 oder 28: Der Text ist kein ganzes Spielfeld (kopierte Felder?), und jede Zeile wurde mit %1 Feldern gelesen, daher stehen Felder an der falschen Stelle.</translation>
    </message>
    <message>
        <source>Row %1 of the text does not hold %2 cells as the first row does: the text is no whole board, and the cells from there on stand in the wrong place.</source>
        <translation>Zeile %1 des Textes enthält nicht %2 Felder wie die erste Zeile: Der Text ist kein ganzes Spielfeld, und die Felder ab dort stehen an der falschen Stelle.</translation>
    </message>
    <message>
        <source>The text ends after row %1, but a board %2 cells wide has %3 rows: the text is no whole board, and row %4 and those below it are empty.</source>
        <translation>Der Text endet nach Zeile %1, ein Spielfeld mit %2 Feldern Breite hat aber %3 Zeilen: Der Text ist kein ganzes Spielfeld, und Zeile %4 und die darunter sind leer.</translation>
    </message>
    <message>
        <source>Row %1 of the text is one more row of cells, but a board %2 cells wide has %3 rows: the text is no whole board, and row %1 and those after it were not read.</source>
        <translation>Zeile %1 des Textes ist eine weitere Zeile mit Feldern, ein Spielfeld mit %2 Feldern Breite hat aber %3 Zeilen: Der Text ist kein ganzes Spielfeld, und Zeile %1 und die folgenden wurden nicht gelesen.</translation>
    </message>
</context>
<context>
    <name>PaletteAccessible</name>
    <message>
        <source>Palette</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>Current: %1</source>
        <translation>Aktuell: %1</translation>
    </message>
</context>
<context>
    <name>PlacementRules</name>
    <message>
        <source>Arrows can&apos;t go on grass</source>
        <translation>Pfeile können nicht auf Gras liegen</translation>
    </message>
    <message>
        <source>Spiders can&apos;t go on grass</source>
        <translation>Spinnen können nicht auf Gras stehen</translation>
    </message>
    <message>
        <source>Arrows can&apos;t go on mud</source>
        <translation>Pfeile können nicht auf Schlamm liegen</translation>
    </message>
    <message>
        <source>Tunnels can&apos;t go on mud</source>
        <translation>Tunnel können nicht auf Schlamm liegen</translation>
    </message>
    <message>
        <source>Sand covers leaf holes</source>
        <translation>Sand bedeckt Blattlöcher</translation>
    </message>
    <message>
        <source>A big spider needs 2 × 2 cells: not in the last column or row</source>
        <translation>Eine große Spinne braucht 2 × 2 Zellen: nicht in der letzten Spalte oder Zeile</translation>
    </message>
</context>
<context>
    <name>cloud_service::CloudAddress</name>
    <message>
        <source>%1 needs an http or https address of the cloud service, such as http://localhost:8080, not “%2”.</source>
        <translation>%1 braucht eine http- oder https-Adresse des Cloud-Dienstes, etwa http://localhost:8080, nicht „%2“.</translation>
    </message>
</context>
<context>
    <name>dialogs::BrowseDialog</name>
    <message>
        <source>Varnisk Cloud Levels</source>
        <translation>Varnisk-Level in der Cloud</translation>
    </message>
    <message>
        <source>Varnisk Recent Levels</source>
        <translation>Zuletzt verwendete Varnisk-Level</translation>
    </message>
    <message>
        <source>Could not reach the cloud service.</source>
        <translation>Der Cloud-Dienst ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Levels:</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Delete from Cloud</source>
        <translation>Aus der Cloud löschen</translation>
    </message>
    <message>
        <source>History…</source>
        <translation>Verlauf…</translation>
    </message>
    <message>
        <source>Trash…</source>
        <translation>Papierkorb…</translation>
    </message>
    <message>
        <source>Delete “%1” from the cloud? It stays in the cloud trash and can be restored for %2 days.</source>
        <translation>„%1“ aus der Cloud löschen? Es bleibt im Cloud-Papierkorb und kann %2 Tage lang wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
</context>
<context>
    <name>dialogs::CloudServiceDialog</name>
    <message>
        <source>Cloud Service</source>
        <translation>Cloud-Dienst</translation>
    </message>
    <message>
        <source>Address of the cloud service (http or https):</source>
        <translation>Adresse des Cloud-Dienstes (http oder https):</translation>
    </message>
    <message>
        <source>Takes effect at the next start. Until then this editor uses %1.</source>
        <translation>Gilt ab dem nächsten Start. Bis dahin verwendet dieser Editor %1.</translation>
    </message>
    <message>
        <source>Built-in Address</source>
        <translation>Eingebaute Adresse</translation>
    </message>
    <message>
        <source>“%1” is no http or https address of a server, such as http://localhost:8080.</source>
        <translation>„%1“ ist keine http- oder https-Adresse eines Servers wie http://localhost:8080.</translation>
    </message>
</context>
<context>
    <name>dialogs::EditLimitsDialog</name>
    <message>
        <source>Ant Level Limits</source>
        <translation>Grenzen des Levels</translation>
    </message>
    <message>
        <source>Max white arrows</source>
        <translation>Höchstens weiße Pfeile</translation>
    </message>
    <message>
        <source>Max red arrows</source>
        <translation>Höchstens rote Pfeile</translation>
    </message>
    <message>
        <source>Max orange arrows</source>
        <translation>Höchstens orange Pfeile</translation>
    </message>
    <message>
        <source>Max yellow arrows</source>
        <translation>Höchstens gelbe Pfeile</translation>
    </message>
    <message>
        <source>Max green arrows</source>
        <translation>Höchstens grüne Pfeile</translation>
    </message>
    <message>
        <source>Max blue arrows</source>
        <translation>Höchstens blaue Pfeile</translation>
    </message>
    <message>
        <source>Max purple arrows</source>
        <translation>Höchstens violette Pfeile</translation>
    </message>
    <message>
        <source>Max tunnels</source>
        <translation>Höchstens Tunnel</translation>
    </message>
    <message>
        <source>Timed arrows max</source>
        <translation>Zeitpfeile höchstens</translation>
    </message>
    <message>
        <source>Timed arrows min</source>
        <translation>Zeitpfeile mindestens</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Grenzen</translation>
    </message>
</context>
<context>
    <name>dialogs::ExitCountDialog</name>
    <message>
        <source>Exit Count</source>
        <translation>Ausgangsgrenze</translation>
    </message>
    <message>
        <source>Exit limit:</source>
        <translation>Grenze des Ausgangs:</translation>
    </message>
    <message>
        <source>Exit Limit</source>
        <translation>Ausgangsgrenze</translation>
    </message>
</context>
<context>
    <name>dialogs::HistoryDialog</name>
    <message>
        <source>Version %1 – %2 (current)</source>
        <translation>Version %1 – %2 (aktuell)</translation>
    </message>
    <message>
        <source>Version %1 – %2</source>
        <translation>Version %1 – %2</translation>
    </message>
    <message>
        <source>History of “%1”</source>
        <translation>Verlauf von „%1“</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Versions, newest first:</source>
        <translation>Versionen, neueste zuerst:</translation>
    </message>
    <message>
        <source>Could not get the versions of this level.</source>
        <translation>Die Versionen dieses Levels konnten nicht abgerufen werden.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Could not get this version of the level.</source>
        <translation>Diese Version des Levels konnte nicht abgerufen werden.</translation>
    </message>
    <message>
        <source>Could not restore this version.</source>
        <translation>Diese Version konnte nicht wiederhergestellt werden.</translation>
    </message>
</context>
<context>
    <name>dialogs::LevelNameDialog</name>
    <message>
        <source>Save to Cloud</source>
        <translation>In der Cloud speichern</translation>
    </message>
    <message>
        <source>Level name:</source>
        <translation>Name des Levels:</translation>
    </message>
</context>
<context>
    <name>dialogs::LinkDialog</name>
    <message>
        <source>Link to Cloud</source>
        <translation>Mit der Cloud verbinden</translation>
    </message>
    <message>
        <source>Enter link code:</source>
        <translation>Verbindungscode eingeben:</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Linked</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Linked successfully (user ID: %1)</source>
        <translation>Erfolgreich verbunden (Benutzerkennung: %1)</translation>
    </message>
    <message>
        <source>Could not reach the cloud service – check the connection and try again.</source>
        <translation>Der Cloud-Dienst ist nicht erreichbar – prüfen Sie die Verbindung und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The cloud service refused the code – check your code.</source>
        <translation>Der Cloud-Dienst hat den Code abgelehnt – prüfen Sie Ihren Code.</translation>
    </message>
    <message>
        <source>The cloud service could not link the editor – try again later.</source>
        <translation>Der Cloud-Dienst konnte den Editor nicht verknüpfen – versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>Cloud service: %1</source>
        <translation>Cloud-Dienst: %1</translation>
    </message>
</context>
<context>
    <name>dialogs::PictureDensityDialog</name>
    <message>
        <source>Export Picture</source>
        <translation>Bild exportieren</translation>
    </message>
    <message>
        <source>1× (60 pixels a cell)</source>
        <translation>1× (60 Pixel je Feld)</translation>
    </message>
    <message>
        <source>2× (120 pixels a cell, for high-density screens)</source>
        <translation>2× (120 Pixel je Feld, für Bildschirme mit hoher Pixeldichte)</translation>
    </message>
    <message>
        <source>Density of the picture:</source>
        <translation>Pixeldichte des Bildes:</translation>
    </message>
    <message>
        <source>Colour letters on coloured items</source>
        <translation>Farbbuchstaben auf farbigen Teilen</translation>
    </message>
</context>
<context>
    <name>dialogs::Prompts</name>
    <message>
        <source>Cloud</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>Waiting for the cloud service…</source>
        <translation>Warten auf den Cloud-Dienst…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>dialogs::ReplaceItemDialog</name>
    <message>
        <source>Replace Item</source>
        <translation>Element ersetzen</translation>
    </message>
    <message>
        <source>%1 (1 cell)</source>
        <translation>%1 (1 Zelle)</translation>
    </message>
    <message>
        <source>%1 (%2 cells)</source>
        <translation>%1 (%2 Zellen)</translation>
    </message>
    <message>
        <source>&amp;Replace:</source>
        <translation>&amp;Ersetzen:</translation>
    </message>
    <message>
        <source>&amp;With:</source>
        <translation>&amp;Durch:</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Nichts</translation>
    </message>
</context>
<context>
    <name>dialogs::ShortcutsDialog</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Befehl</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>&amp;Reset</source>
        <translation>&amp;Zurücksetzen</translation>
    </message>
    <message>
        <source>Reset &amp;All</source>
        <translation>&amp;Alle zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Filter:</translation>
    </message>
    <message>
        <source>&amp;Shortcut:</source>
        <translation>&amp;Tastenkürzel:</translation>
    </message>
    <message>
        <source>Al&amp;ternative:</source>
        <translation>Alter&amp;native:</translation>
    </message>
    <message>
        <source>%1 for %2: the board and the palette keep this key; choose one with Ctrl or Alt.</source>
        <translation>%1 für %2: Diese Taste gehört dem Spielfeld und der Palette; wählen Sie eine mit Strg oder Alt.</translation>
    </message>
    <message>
        <source>%1 is the key of both %2 and %3.</source>
        <translation>%1 ist die Taste von %2 und von %3.</translation>
    </message>
    <message>
        <source>%1 for %2 is the start of %3 for %4; give one of them another key.</source>
        <translation>%1 für %2 ist der Anfang von %3 für %4; geben Sie einem von beiden eine andere Taste.</translation>
    </message>
    <message>
        <source>Commands and their keys</source>
        <translation>Befehle und ihre Tasten</translation>
    </message>
</context>
<context>
    <name>dialogs::SizeBound</name>
    <message>
        <source>Too Much Text</source>
        <translation>Zu viel Text</translation>
    </message>
    <message>
        <source>With this text the level would be larger than %1 when saved, more than a level file can hold. Shorten it, or Cancel.</source>
        <translation>Mit diesem Text wäre das Level gespeichert größer als %1, mehr als eine Level-Datei fassen kann. Kürzen Sie ihn oder wählen Sie „Abbrechen“.</translation>
    </message>
</context>
<context>
    <name>dialogs::SpawnerPatternDialog</name>
    <message>
        <source>Spawner Patterns</source>
        <translation>Erzeugermuster</translation>
    </message>
    <message>
        <source>Spawner Pattern %1</source>
        <translation>Erzeugermuster %1</translation>
    </message>
</context>
<context>
    <name>dialogs::TextFields</name>
    <message>
        <source>Not a whole number: OK keeps the old value, %1.</source>
        <translation>Keine ganze Zahl: OK behält den alten Wert, %1.</translation>
    </message>
</context>
<context>
    <name>dialogs::TrashDialog</name>
    <message>
        <source>Cloud Trash</source>
        <translation>Cloud-Papierkorb</translation>
    </message>
    <message>
        <source>Could not reach the cloud service.</source>
        <translation>Der Cloud-Dienst ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Deleted levels can be restored for %1 days:</source>
        <translation>Gelöschte Level können %1 Tage lang wiederhergestellt werden:</translation>
    </message>
    <message>
        <source>%1 – deleted %2</source>
        <translation>%1 – gelöscht %2</translation>
    </message>
    <message>
        <source>Restore under Another Name</source>
        <translation>Unter anderem Namen wiederherstellen</translation>
    </message>
    <message>
        <source>Could not restore “%1”.</source>
        <translation>„%1“ konnte nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>dialogs::WinConditionDialog</name>
    <message>
        <source>Win Condition</source>
        <translation>Siegbedingung</translation>
    </message>
    <message>
        <source>Win Condition (1 – %1 or &apos;all&apos;):</source>
        <translation>Siegbedingung (1 – %1 oder &apos;all&apos;):</translation>
    </message>
</context>
<context>
    <name>editor::CloudCommands</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Could not save to the cloud.</source>
        <translation>Das Speichern in der Cloud ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Cloud Save</source>
        <translation>In der Cloud speichern</translation>
    </message>
    <message>
        <source>Replace the cloud level “%1”?</source>
        <translation>Das Cloud-Level „%1“ ersetzen?</translation>
    </message>
    <message>
        <source>Saved.</source>
        <translation>Gespeichert.</translation>
    </message>
    <message>
        <source>The cloud level “%1” was saved by someone else since you last opened or saved it.</source>
        <translation>Das Cloud-Level „%1“ wurde von jemand anderem gespeichert, seit Sie es zuletzt geöffnet oder gespeichert haben.</translation>
    </message>
    <message>
        <source>Cloud Level Changed</source>
        <translation>Cloud-Level geändert</translation>
    </message>
    <message>
        <source>Replace It</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Save under Another Name…</source>
        <translation>Unter anderem Namen speichern…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Copy to Cloud</source>
        <translation>In die Cloud kopieren</translation>
    </message>
    <message>
        <source>No recent files found.</source>
        <translation>Keine zuletzt verwendeten Dateien gefunden.</translation>
    </message>
    <message>
        <source>Could not reach the cloud service.</source>
        <translation>Der Cloud-Dienst ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>%1 of these levels are in the cloud already. Replace them?</source>
        <translation>%1 dieser Level sind bereits in der Cloud. Ersetzen?</translation>
    </message>
    <message>
        <source>Replace Them</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Copy Only New Ones</source>
        <translation>Nur neue kopieren</translation>
    </message>
    <message>
        <source>Copied %1 file(s) to cloud.</source>
        <translation>%1 Datei(en) in die Cloud kopiert.</translation>
    </message>
    <message>
        <source>Could not send %1 file(s).</source>
        <translation>%1 Datei(en) konnten nicht gesendet werden.</translation>
    </message>
    <message>
        <source>Kept back %1 file(s) with errors.</source>
        <translation>%1 Datei(en) mit Fehlern zurückbehalten.</translation>
    </message>
    <message>
        <source>The editor goes on using the cloud service at %1.</source>
        <translation>Der Editor verwendet weiter den Cloud-Dienst unter %1.</translation>
    </message>
    <message>
        <source>The cloud service at %1 will be used from the next start.</source>
        <translation>Der Cloud-Dienst unter %1 wird ab dem nächsten Start verwendet.</translation>
    </message>
</context>
<context>
    <name>editor::CommandSearch</name>
    <message>
        <source>Type the name of a command or an item</source>
        <translation>Namen eines Befehls oder Elements eingeben</translation>
    </message>
    <message>
        <source>Find a command or an item</source>
        <translation>Einen Befehl oder ein Element suchen</translation>
    </message>
    <message>
        <source>Matching commands and items</source>
        <translation>Passende Befehle und Elemente</translation>
    </message>
</context>
<context>
    <name>editor::DocumentGuard</name>
    <message>
        <source>%1 was changed by another program and has been reloaded.</source>
        <translation>%1 wurde von einem anderen Programm geändert und neu geladen.</translation>
    </message>
    <message>
        <source>File Changed</source>
        <translation>Datei geändert</translation>
    </message>
    <message>
        <source>%1 was changed by another program.
Reload it and lose your unsaved changes? No keeps editing.</source>
        <translation>%1 wurde von einem anderen Programm geändert.
Neu laden und die ungespeicherten Änderungen verlieren? Bei „Nein“ geht die Bearbeitung weiter.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>%1 was deleted or renamed by another program; the level is unsaved.</source>
        <translation>%1 wurde von einem anderen Programm gelöscht oder umbenannt; das Level ist nicht gespeichert.</translation>
    </message>
    <message>
        <source>a level without a file</source>
        <translation>einem Level ohne Datei</translation>
    </message>
    <message>
        <source>the level file %1</source>
        <translation>der Level-Datei %1</translation>
    </message>
    <message>
        <source>Recover Level</source>
        <translation>Level wiederherstellen</translation>
    </message>
    <message>
        <source>The editor did not exit cleanly and left a recovery copy of %1, written %2.
Restore it as an unsaved level? No deletes the copy; Cancel keeps it for the next start.</source>
        <translation>Der Editor wurde nicht ordnungsgemäß beendet und hat eine Wiederherstellungskopie von %1 hinterlassen (geschrieben am %2).
Als ungespeichertes Level wiederherstellen? Bei „Nein“ wird die Kopie gelöscht; bei „Abbrechen“ bleibt sie für den nächsten Start erhalten.</translation>
    </message>
    <message>
        <source>The editor did not exit cleanly and left recovery copies that cannot be restored. They are kept where they are, for you to look into:

%1</source>
        <translation>Der Editor wurde nicht ordnungsgemäß beendet und hat Wiederherstellungskopien hinterlassen, die sich nicht wiederherstellen lassen. Sie bleiben zur Durchsicht dort erhalten, wo sie liegen:

%1</translation>
    </message>
</context>
<context>
    <name>editor::DocumentSet</name>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>%1 ●</source>
        <translation>%1 ●</translation>
    </message>
</context>
<context>
    <name>editor::EditNotes</name>
    <message>
        <source>%1: 1 cell changed</source>
        <translation>%1: 1 Zelle geändert</translation>
    </message>
    <message>
        <source>%1: %2 cells changed</source>
        <translation>%1: %2 Zellen geändert</translation>
    </message>
    <message>
        <source>; %1 refused: %2</source>
        <translation>; %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>; 1 item removed: %1</source>
        <translation>; 1 Element entfernt: %1</translation>
    </message>
    <message>
        <source>; %1 items removed: %2</source>
        <translation>; %1 Elemente entfernt: %2</translation>
    </message>
</context>
<context>
    <name>editor::FillTool</name>
    <message>
        <source>Fill</source>
        <translation>Füllen</translation>
    </message>
</context>
<context>
    <name>editor::FolderPanel</name>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>By name</source>
        <translation>Nach Name</translation>
    </message>
    <message>
        <source>By date</source>
        <translation>Nach Datum</translation>
    </message>
    <message>
        <source>By problems</source>
        <translation>Nach Problemen</translation>
    </message>
    <message>
        <source>&amp;Sort:</source>
        <translation>&amp;Sortieren:</translation>
    </message>
    <message>
        <source>Check All</source>
        <translation>Alle prüfen</translation>
    </message>
    <message>
        <source>Level files</source>
        <translation>Level-Dateien</translation>
    </message>
    <message>
        <source>Folder: %1</source>
        <translation>Ordner: %1</translation>
    </message>
    <message>
        <source>It has not been read yet.</source>
        <translation>Sie wurde noch nicht gelesen.</translation>
    </message>
    <message>
        <source>Open Level</source>
        <translation>Level öffnen</translation>
    </message>
    <message>
        <source>%1 may not be a level file.
%2

Open it anyway?</source>
        <translation>%1 ist vielleicht keine Level-Datei.
%2

Trotzdem öffnen?</translation>
    </message>
</context>
<context>
    <name>editor::LayerChoice</name>
    <message>
        <source>Layers</source>
        <translation>Ebenen</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Beide</translation>
    </message>
    <message>
        <source>Copy, cut, delete, move and paste whole cells</source>
        <translation>Ganze Felder kopieren, ausschneiden, löschen, verschieben und einfügen</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>Copy, cut, delete, move and paste the items alone; the ground stays</source>
        <translation>Nur die Dinge kopieren, ausschneiden, löschen, verschieben und einfügen; der Boden bleibt</translation>
    </message>
    <message>
        <source>Ground</source>
        <translation>Boden</translation>
    </message>
    <message>
        <source>Copy, cut, delete, move and paste the ground alone; the items stay</source>
        <translation>Nur den Boden kopieren, ausschneiden, löschen, verschieben und einfügen; die Dinge bleiben</translation>
    </message>
    <message>
        <source>Layers:</source>
        <translation>Ebenen:</translation>
    </message>
</context>
<context>
    <name>editor::LevelFile</name>
    <message>
        <source>The file is not text in the system&apos;s encoding.</source>
        <translation>Die Datei ist kein Text in der Zeichenkodierung des Systems.</translation>
    </message>
    <message>
        <source>The level holds characters that the system&apos;s text encoding cannot store.</source>
        <translation>Das Level enthält Zeichen, die die Zeichenkodierung des Systems nicht speichern kann.</translation>
    </message>
</context>
<context>
    <name>editor::MainWindow</name>
    <message>
        <source>Varnisk Level Editor version %1</source>
        <translation>Varnisk-Level-Editor Version %1</translation>
    </message>
    <message>
        <source>Made by Brackwater for everyone who builds Varnisk levels.</source>
        <translation>Von Brackwater für alle, die Varnisk-Level bauen.</translation>
    </message>
    <message>
        <source>Run Varnisk Pro on your Roku, then go to</source>
        <translation>Starten Sie Varnisk Pro auf Ihrem Roku, öffnen Sie dort</translation>
    </message>
    <message>
        <source>Help/Settings/Editor and set the IP address to: %1</source>
        <translation>Help/Settings/Editor und stellen Sie als IP-Adresse ein: %1</translation>
    </message>
    <message>
        <source>Here are some tips when creating a level:</source>
        <translation>Einige Tipps zum Bauen eines Levels:</translation>
    </message>
    <message>
        <source>There must be at least one exit.</source>
        <translation>Es muss mindestens einen Ausgang geben.</translation>
    </message>
    <message>
        <source>Tab - Next</source>
        <translation>Tab - Nächstes</translation>
    </message>
    <message>
        <source>Space - Previous</source>
        <translation>Leertaste - Vorheriges</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Varnisk Level Editor</source>
        <translation>Varnisk-Level-Editor</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>Öffnen…</translation>
    </message>
    <message>
        <source>Open Recent…</source>
        <translation>Zuletzt verwendete öffnen…</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>Speichern unter…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Toggle Cross-Hairs</source>
        <translation>Fadenkreuz ein/aus</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alles leeren</translation>
    </message>
    <message>
        <source>Clear with rocks</source>
        <translation>Mit Felsen füllen</translation>
    </message>
    <message>
        <source>Clear with water</source>
        <translation>Mit Wasser füllen</translation>
    </message>
    <message>
        <source>Clear with sand</source>
        <translation>Mit Sand füllen</translation>
    </message>
    <message>
        <source>Clear with mud</source>
        <translation>Mit Schlamm füllen</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>28×16 Grid</source>
        <translation>Raster 28×16</translation>
    </message>
    <message>
        <source>25×14 Grid</source>
        <translation>Raster 25×14</translation>
    </message>
    <message>
        <source>17×9 Grid</source>
        <translation>Raster 17×9</translation>
    </message>
    <message>
        <source>Edit Limits…</source>
        <translation>Grenzen bearbeiten…</translation>
    </message>
    <message>
        <source>Spawner Pattern…</source>
        <translation>Erzeugermuster…</translation>
    </message>
    <message>
        <source>Win Condition…</source>
        <translation>Siegbedingung…</translation>
    </message>
    <message>
        <source>Recent</source>
        <translation>Zuletzt verwendet</translation>
    </message>
    <message>
        <source>Browse Recent…</source>
        <translation>Zuletzt verwendete durchsuchen…</translation>
    </message>
    <message>
        <source>Clear Missing Recent…</source>
        <translation>Fehlende aus der Liste entfernen…</translation>
    </message>
    <message>
        <source>Clear All Recent…</source>
        <translation>Liste ganz leeren…</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Testing Help</source>
        <translation>Hilfe zum Testen</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Tipps</translation>
    </message>
    <message>
        <source>Key Controls</source>
        <translation>Tastenbelegung</translation>
    </message>
    <message>
        <source>Use small grid size</source>
        <translation>Kleine Zellen verwenden</translation>
    </message>
    <message>
        <source>Use default grid size</source>
        <translation>Normale Zellgröße verwenden</translation>
    </message>
    <message>
        <source>Unsaved Changes</source>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
    <message>
        <source>You have unsaved changes. Discard them?</source>
        <translation>Es gibt ungespeicherte Änderungen. Verwerfen?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Open Level</source>
        <translation>Level öffnen</translation>
    </message>
    <message>
        <source>Save Level</source>
        <translation>Level speichern</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>No missing entries.</source>
        <translation>Es fehlen keine Einträge.</translation>
    </message>
    <message>
        <source>Removed %1 missing entries.</source>
        <translation>%1 fehlende Einträge entfernt.</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Clear all recent files?</source>
        <translation>Die ganze Liste der zuletzt verwendeten Dateien leeren?</translation>
    </message>
    <message>
        <source>Link to Cloud…</source>
        <translation>Mit der Cloud verbinden…</translation>
    </message>
    <message>
        <source>Copy Recent to Cloud…</source>
        <translation>Zuletzt verwendete in die Cloud kopieren…</translation>
    </message>
    <message>
        <source>Save to Cloud…</source>
        <translation>In der Cloud speichern…</translation>
    </message>
    <message>
        <source>Browse Cloud…</source>
        <translation>Cloud durchsuchen…</translation>
    </message>
    <message>
        <source>Re-link to Cloud…</source>
        <translation>Erneut mit der Cloud verbinden…</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>Originalgröße</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Wiederholen: %1</translation>
    </message>
    <message>
        <source>Board Size</source>
        <translation>Spielfeldgröße</translation>
    </message>
    <message>
        <source>Export Picture…</source>
        <translation>Bild exportieren…</translation>
    </message>
    <message>
        <source>Picture exported.</source>
        <translation>Bild exportiert.</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Fit to Window</source>
        <translation>An Fenster anpassen</translation>
    </message>
    <message>
        <source>%1 was not done: the level would be larger than %2 when saved.</source>
        <translation>%1 wurde nicht ausgeführt: Das Level wäre gespeichert größer als %2.</translation>
    </message>
    <message>
        <source>%1 › %2</source>
        <translation>%1 › %2</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts…</source>
        <translation>Tastenkürzel…</translation>
    </message>
    <message>
        <source>Find Command…</source>
        <translation>Befehl suchen…</translation>
    </message>
    <message>
        <source>Options › Keyboard Shortcuts… shows and changes the keys of every command.</source>
        <translation>Optionen › Tastenkürzel… zeigt und ändert die Tasten jedes Befehls.</translation>
    </message>
    <message>
        <source>Replace Item…</source>
        <translation>Element ersetzen…</translation>
    </message>
    <message>
        <source>Border Only</source>
        <translation>Nur Rand</translation>
    </message>
    <message>
        <source>Rectangle paints only the border (also with Shift)</source>
        <translation>Rechteck malt nur den Rand (auch mit Umschalt)</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>These levels have unsaved changes:

%1

Save them before quitting?</source>
        <translation>Diese Level haben ungespeicherte Änderungen:

%1

Vor dem Beenden speichern?</translation>
    </message>
    <message>
        <source>Save All</source>
        <translation>Alle speichern</translation>
    </message>
    <message>
        <source>Discard All</source>
        <translation>Alle verwerfen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Next Tab</source>
        <translation>Nächster Tab</translation>
    </message>
    <message>
        <source>Previous Tab</source>
        <translation>Vorheriger Tab</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Open Folder…</source>
        <translation>Ordner öffnen…</translation>
    </message>
    <message>
        <source>Cloud Service…</source>
        <translation>Cloud-Dienst…</translation>
    </message>
    <message>
        <source>Colour Letters</source>
        <translation>Farbbuchstaben</translation>
    </message>
    <message>
        <source>More tools</source>
        <translation>Weitere Werkzeuge</translation>
    </message>
</context>
<context>
    <name>editor::PaintTool</name>
    <message>
        <source>Paint</source>
        <translation>Malen</translation>
    </message>
</context>
<context>
    <name>editor::PickTool</name>
    <message>
        <source>Pick</source>
        <translation>Aufnehmen</translation>
    </message>
</context>
<context>
    <name>editor::ProblemCommands</name>
    <message>
        <source>No problems</source>
        <translation>Keine Probleme</translation>
    </message>
    <message>
        <source>1 problem</source>
        <translation>1 Problem</translation>
    </message>
    <message>
        <source>%1 problems</source>
        <translation>%1 Probleme</translation>
    </message>
    <message>
        <source>Saved with 1 error — see Problems</source>
        <translation>Mit 1 Fehler gespeichert – siehe Probleme</translation>
    </message>
    <message>
        <source>Saved with %1 errors — see Problems</source>
        <translation>Mit %1 Fehlern gespeichert – siehe Probleme</translation>
    </message>
    <message>
        <source>The level &apos;%1&apos; has 1 error:</source>
        <translation>Das Level &apos;%1&apos; hat 1 Fehler:</translation>
    </message>
    <message>
        <source>The level &apos;%1&apos; has %2 errors:</source>
        <translation>Das Level &apos;%1&apos; hat %2 Fehler:</translation>
    </message>
    <message>
        <source>The game will load it as it is. Upload anyway?</source>
        <translation>Das Spiel lädt es so, wie es ist. Trotzdem hochladen?</translation>
    </message>
    <message>
        <source>Level with Errors</source>
        <translation>Level mit Fehlern</translation>
    </message>
    <message>
        <source>Export Picture</source>
        <translation>Bild exportieren</translation>
    </message>
    <message>
        <source>PNG Pictures (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Could not export the picture:
</source>
        <translation>Das Bild konnte nicht exportiert werden:
</translation>
    </message>
</context>
<context>
    <name>editor::ProblemsPanel</name>
    <message>
        <source>Whole level</source>
        <translation>Ganzes Level</translation>
    </message>
    <message>
        <source>Column %1, row %2</source>
        <translation>Spalte %1, Zeile %2</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> und %1 weitere</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Probleme</translation>
    </message>
    <message>
        <source>Severity</source>
        <translation>Schwere</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>Wo</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>1 error</source>
        <translation>1 Fehler</translation>
    </message>
    <message>
        <source>%1 errors</source>
        <translation>%1 Fehler</translation>
    </message>
    <message>
        <source>1 warning</source>
        <translation>1 Warnung</translation>
    </message>
    <message>
        <source>%1 warnings</source>
        <translation>%1 Warnungen</translation>
    </message>
</context>
<context>
    <name>editor::RectangleTool</name>
    <message>
        <source>Rectangle</source>
        <translation>Rechteck</translation>
    </message>
</context>
<context>
    <name>editor::ReplaceCommand</name>
    <message>
        <source>The selection holds nothing to replace.</source>
        <translation>Die Auswahl enthält nichts zu ersetzen.</translation>
    </message>
    <message>
        <source>The board holds nothing to replace.</source>
        <translation>Das Spielfeld enthält nichts zu ersetzen.</translation>
    </message>
    <message>
        <source>In the selection</source>
        <translation>In der Auswahl</translation>
    </message>
    <message>
        <source>On the whole board</source>
        <translation>Auf dem ganzen Spielfeld</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
</context>
<context>
    <name>editor::SelectTool</name>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
</context>
<context>
    <name>editor::SelectionCommands</name>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>The clipboard holds more than %1, more than a level can hold; nothing was pasted.</source>
        <translation>Die Zwischenablage enthält mehr als %1, mehr als ein Level fassen kann; es wurde nichts eingefügt.</translation>
    </message>
    <message>
        <source>The program that holds the clipboard did not answer; nothing was pasted.</source>
        <translation>Das Programm, dem die Zwischenablage gehört, hat nicht geantwortet; es wurde nichts eingefügt.</translation>
    </message>
    <message>
        <source>The clipboard holds no cells to paste.</source>
        <translation>Die Zwischenablage enthält keine Felder zum Einfügen.</translation>
    </message>
    <message>
        <source>The turned selection would leave the board.</source>
        <translation>Die gedrehte Auswahl läge nicht mehr auf dem Spielfeld.</translation>
    </message>
    <message>
        <source>Mirror Horizontally</source>
        <translation>Horizontal spiegeln</translation>
    </message>
    <message>
        <source>Mirror Vertically</source>
        <translation>Vertikal spiegeln</translation>
    </message>
    <message>
        <source>Rotate 180°</source>
        <translation>Um 180° drehen</translation>
    </message>
    <message>
        <source>Rotate 90° Clockwise</source>
        <translation>Um 90° im Uhrzeigersinn drehen</translation>
    </message>
    <message>
        <source>Rotate 90° Counter-clockwise</source>
        <translation>Um 90° gegen den Uhrzeigersinn drehen</translation>
    </message>
    <message>
        <source>The whole board cannot turn by 90°: there is no %1 × %2 board. Select the cells to turn.</source>
        <translation>Das ganze Spielfeld lässt sich nicht um 90° drehen: Es gibt kein Spielfeld mit %1 × %2 Feldern. Wählen Sie die Felder aus, die gedreht werden sollen.</translation>
    </message>
</context>
<context>
    <name>editor::StatusLine</name>
    <message>
        <source>Column %1, row %2: %3</source>
        <translation>Spalte %1, Zeile %2: %3</translation>
    </message>
    <message>
        <source>Current: %1</source>
        <translation>Aktuell: %1</translation>
    </message>
    <message>
        <source>Board: %1 × %2</source>
        <translation>Spielfeld: %1 × %2</translation>
    </message>
    <message>
        <source>Tool: %1</source>
        <translation>Werkzeug: %1</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>%1 ● unsaved</source>
        <translation>%1 ● nicht gespeichert</translation>
    </message>
    <message>
        <source>Cells: %1 px</source>
        <translation>Zellen: %1 px</translation>
    </message>
    <message>
        <source>Selection: %1 × %2</source>
        <translation>Auswahl: %1 × %2</translation>
    </message>
    <message>
        <source>Cell under the pointer</source>
        <translation>Feld unter dem Mauszeiger</translation>
    </message>
    <message>
        <source>Editing tool</source>
        <translation>Werkzeug</translation>
    </message>
    <message>
        <source>Current item</source>
        <translation>Aktuelles Teil</translation>
    </message>
    <message>
        <source>Board size</source>
        <translation>Spielfeldgröße</translation>
    </message>
    <message>
        <source>Problems of the level</source>
        <translation>Probleme des Levels</translation>
    </message>
    <message>
        <source>Level file</source>
        <translation>Level-Datei</translation>
    </message>
    <message>
        <source>Cell size</source>
        <translation>Feldgröße</translation>
    </message>
    <message>
        <source>Selection size</source>
        <translation>Größe der Auswahl</translation>
    </message>
</context>
<context>
    <name>level_tool</name>
    <message>
        <source>Try &apos;varnisk-level --help&apos;.</source>
        <translation>Siehe &apos;varnisk-level --help&apos;.</translation>
    </message>
    <message>
        <source>%1 takes a whole number from %2 to %3.</source>
        <translation>%1 verlangt eine ganze Zahl von %2 bis %3.</translation>
    </message>
    <message>
        <source>--format takes text or json.</source>
        <translation>--format verlangt text oder json.</translation>
    </message>
    <message>
        <source>%1 needs a file name.</source>
        <translation>%1 verlangt einen Dateinamen.</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>check needs at least one file.</source>
        <translation>check verlangt mindestens eine Datei.</translation>
    </message>
    <message>
        <source>%1 takes one file.</source>
        <translation>%1 nimmt genau eine Datei.</translation>
    </message>
    <message>
        <source>--werror and --format belong to check.</source>
        <translation>--werror und --format gehören zu check.</translation>
    </message>
    <message>
        <source>render needs -o OUT.png.</source>
        <translation>render verlangt -o AUS.png.</translation>
    </message>
    <message>
        <source>--cell-size and --scale belong to render.</source>
        <translation>--cell-size und --scale gehören zu render.</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation>unbekannter Befehl %1</translation>
    </message>
    <message>
        <source>%1 file(s) checked: %2 error(s), %3 warning(s), %4 unreadable.
</source>
        <translation>%1 Datei(en) geprüft: %2 Fehler, %3 Warnung(en), %4 unlesbar.
</translation>
    </message>
    <message>
        <source>The cell images are missing from %1.</source>
        <translation>Die Feldbilder fehlen in %1.</translation>
    </message>
    <message>
        <source>The picture could not be made.</source>
        <translation>Das Bild konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>a command is needed: check, render or normalize.</source>
        <translation>ein Befehl fehlt: check, render oder normalize.</translation>
    </message>
    <message>
        <source>The output %1 is the level file %2 that is read; nothing was written. Give another file for the output.</source>
        <translation>Die Ausgabe %1 ist die Level-Datei %2, die gelesen wird; es wurde nichts geschrieben. Geben Sie für die Ausgabe eine andere Datei an.</translation>
    </message>
    <message>
        <source>The standard output goes to the level file %1 that is read; nothing was written.</source>
        <translation>Die Standardausgabe geht in die Level-Datei %1, die gelesen wird; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>The standard output could not be written: %1</source>
        <translation>Die Standardausgabe war nicht schreibbar: %1</translation>
    </message>
    <message>
        <source>%1 needs a folder.</source>
        <translation>%1 verlangt einen Ordner.</translation>
    </message>
    <message>
        <source>check takes no -o, --output-folder, --cell-size or --scale.</source>
        <translation>check nimmt kein -o, --output-folder, --cell-size oder --scale.</translation>
    </message>
    <message>
        <source>render needs at least one file.</source>
        <translation>render verlangt mindestens eine Datei.</translation>
    </message>
    <message>
        <source>render takes -o or --output-folder, not both.</source>
        <translation>render nimmt -o oder --output-folder, nicht beides.</translation>
    </message>
    <message>
        <source>render takes one file with -o, or several with --output-folder.</source>
        <translation>render nimmt eine Datei mit -o oder mehrere mit --output-folder.</translation>
    </message>
    <message>
        <source>--output-folder belongs to render.</source>
        <translation>--output-folder gehört zu render.</translation>
    </message>
    <message>
        <source>%1 is no folder.</source>
        <translation>%1 ist kein Ordner.</translation>
    </message>
    <message>
        <source>The picture of %1 would go over that of %2 as %3; it was not made.</source>
        <translation>Das Bild von %1 würde das von %2 als %3 ersetzen; es wurde nicht gemacht.</translation>
    </message>
    <message>
        <source>Usage: varnisk-level check [--werror] [--format text|json] FILE...
  or:  varnisk-level render FILE -o OUT.png [--cell-size N] [--scale 1|2]
                            [--colour-letters]
  or:  varnisk-level render FILE... --output-folder DIR [--cell-size N] [--scale 1|2]
                            [--colour-letters]
  or:  varnisk-level normalize FILE [-o OUT]

Checks, paints and tidies level files of the Varnisk level editor. Files are read as
the editor reads them: leniently, and only regular files of at most 1 MiB.

Commands:
  check FILE...      Print each problem of each level as
                     FILE:ROW:COLUMN: error|warning: message (rows and columns from 1,
                     at the first cell of the problem; FILE: error|warning: message for
                     a problem of the whole level), then a summary line.
  render FILE        Write a PNG picture of the board as the editor paints it: items,
                     ground, spawner numbers and exit limits, without cross-hairs or
                     palette. Needs no display. With --output-folder, one picture for
                     each FILE, all in one run.
  normalize FILE     Write the level as the editor saves it, to standard output or to
                     the file given with -o. On a terminal its control characters
                     are shown as escapes (see below); anywhere else it gets the
                     bytes that -o would write.

Options:
  --werror           check: count warnings as errors.
  --format FORMAT    check: text (the default) or json, one JSON object per file and
                     line.
  -o, --output FILE  render, normalize: the file to write, never the FILE read (by no
                     other name or link either). It is replaced whole or left as it
                     was. A relative name needs a working folder that the system can
                     name.
  --output-folder DIR
                     render: the folder, which must exist, for the pictures of
                     several files: each is named after its FILE, with .png in
                     place of the last extension (levels/castle.txt gives
                     DIR/castle.png). A FILE that cannot be read or painted, or
                     whose picture cannot be written, is reported and the others
                     are still made.
  --cell-size N      render: pixels per cell, 8 to 120 (default 60).
  --scale S          render: 1, or 2 for a double-density picture (default 1).
  --colour-letters   render: the letter of its colour (r, o, y, g, b, p, w) on every
                     coloured item, as Options &gt; Colour Letters shows the board.
  -h, --help         Show this help and exit.
  --version          Show the version and exit.

Control characters and the invisible characters that reorder text, in file names
and in levels, are printed as their code points, such as \u{001B} for ESC and
\u{000A} for a line end, so that every line printed is what it says.

Exit status:
  0  no errors;
  1  check: a level has errors (or, with --werror, warnings);
  2  a file could not be read or written, an output is a file that is read, the
     standard output could not be written, or the command line is wrong.
</source>
        <translation>Aufruf: varnisk-level check [--werror] [--format text|json] DATEI...
  oder: varnisk-level render DATEI -o AUS.png [--cell-size N] [--scale 1|2]
                            [--colour-letters]
  oder: varnisk-level render DATEI... --output-folder ORDNER [--cell-size N] [--scale 1|2]
                            [--colour-letters]
  oder: varnisk-level normalize DATEI [-o AUS]

Prüft, zeichnet und bereinigt Level-Dateien des Varnisk-Level-Editors. Dateien werden gelesen,
wie der Editor sie liest: nachsichtig, und nur reguläre Dateien von höchstens 1 MiB.

Befehle:
  check DATEI...     Gibt jedes Problem jedes Levels aus als
                     DATEI:ZEILE:SPALTE: error|warning: Meldung (Zeilen und Spalten ab 1,
                     am ersten Feld des Problems; DATEI: error|warning: Meldung für ein
                     Problem des ganzen Levels), danach eine Zusammenfassung.
  render DATEI       Schreibt ein PNG-Bild des Spielfelds, wie der Editor es zeichnet: Dinge,
                     Untergrund, Nummern der Erzeuger und Grenzen der Ausgänge, ohne
                     Fadenkreuz und Palette. Braucht keinen Bildschirm. Mit
                     --output-folder ein Bild je DATEI, alle in einem Lauf.
  normalize DATEI    Schreibt das Level so, wie der Editor es speichert, auf die
                     Standardausgabe oder in die mit -o genannte Datei. Auf einem
                     Terminal erscheinen seine Steuerzeichen als Ersatzfolgen (siehe
                     unten); überallhin sonst gehen die Bytes, die -o schreiben würde.

Optionen:
  --werror           check: Warnungen als Fehler zählen.
  --format FORMAT    check: text (Vorgabe) oder json, ein JSON-Objekt je Datei und
                     Zeile.
  -o, --output DATEI render, normalize: die zu schreibende Datei, nie die gelesene DATEI
                     (auch nicht unter anderem Namen oder über eine Verknüpfung). Sie wird
                     ganz ersetzt oder bleibt, wie sie war. Ein relativer Name verlangt
                     einen Arbeitsordner, den das System benennen kann.
  --output-folder ORDNER
                     render: der Ordner, den es schon geben muss, für die Bilder
                     mehrerer Dateien: jedes heißt wie seine DATEI, mit .png an Stelle
                     der letzten Endung (levels/burg.txt ergibt ORDNER/burg.png). Eine
                     DATEI, die sich nicht lesen oder zeichnen lässt oder deren Bild
                     sich nicht schreiben lässt, wird gemeldet, und die anderen Bilder
                     entstehen trotzdem.
  --cell-size N      render: Pixel je Feld, 8 bis 120 (Vorgabe 60).
  --scale S          render: 1, oder 2 für ein Bild doppelter Pixeldichte (Vorgabe 1).
  --colour-letters   render: der Buchstabe seiner Farbe (r, o, y, g, b, p, w) auf
                     jedem farbigen Teil, wie Optionen &gt; Farbbuchstaben das Feld zeigt.
  -h, --help         Diese Hilfe zeigen und beenden.
  --version          Die Version zeigen und beenden.

Steuerzeichen und die unsichtbaren Zeichen, die Text umordnen, in Dateinamen und in
Levels werden als ihr Codepunkt ausgegeben, etwa \u{001B} für ESC und \u{000A} für ein
Zeilenende, damit jede ausgegebene Zeile ist, was sie sagt.

Rückgabewert:
  0  keine Fehler;
  1  check: ein Level hat Fehler (oder, mit --werror, Warnungen);
  2  eine Datei war nicht lesbar oder schreibbar, eine Ausgabe ist eine gelesene Datei,
     die Standardausgabe war nicht schreibbar, oder die Befehlszeile ist falsch.
</translation>
    </message>
    <message>
        <source>--colour-letters belongs to render.</source>
        <translation>--colour-letters gehört zu render.</translation>
    </message>
</context>
<context>
    <name>level_widget::LetterKeys</name>
    <message>
        <source>Spawner</source>
        <translation>Erzeuger</translation>
    </message>
    <message>
        <source>Rock</source>
        <translation>Fels</translation>
    </message>
    <message>
        <source>Ant Hill (exit)</source>
        <translation>Ameisenhügel (Ausgang)</translation>
    </message>
    <message>
        <source>Paint Splotch</source>
        <translation>Farbklecks</translation>
    </message>
    <message>
        <source>Trap</source>
        <translation>Falle</translation>
    </message>
    <message>
        <source>Arrow Up</source>
        <translation>Pfeil nach oben</translation>
    </message>
    <message>
        <source>Arrow Down</source>
        <translation>Pfeil nach unten</translation>
    </message>
    <message>
        <source>Arrow Right</source>
        <translation>Pfeil nach rechts</translation>
    </message>
    <message>
        <source>Arrow Left</source>
        <translation>Pfeil nach links</translation>
    </message>
    <message>
        <source>Spider</source>
        <translation>Spinne</translation>
    </message>
    <message>
        <source>Baby Spider</source>
        <translation>Babyspinne</translation>
    </message>
    <message>
        <source>Right Spider</source>
        <translation>Rechtsspinne</translation>
    </message>
    <message>
        <source>Left Spider</source>
        <translation>Linksspinne</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Wasser</translation>
    </message>
    <message>
        <source>Leaf</source>
        <translation>Blatt</translation>
    </message>
    <message>
        <source>Tunnel</source>
        <translation>Tunnel</translation>
    </message>
    <message>
        <source>Gem</source>
        <translation>Edelstein</translation>
    </message>
    <message>
        <source>Crater</source>
        <translation>Krater</translation>
    </message>
    <message>
        <source>Sand</source>
        <translation>Sand</translation>
    </message>
    <message>
        <source>Mud</source>
        <translation>Schlamm</translation>
    </message>
    <message>
        <source>Grass</source>
        <translation>Gras</translation>
    </message>
    <message>
        <source>Soap</source>
        <translation>Seife</translation>
    </message>
    <message>
        <source>%1 (key %2)</source>
        <translation>%1 (Taste %2)</translation>
    </message>
</context>
<context>
    <name>level_widget::LevelDocument</name>
    <message>
        <source>Could not open the level: it would be larger than %1 when saved.</source>
        <translation>Das Level konnte nicht geöffnet werden: Es wäre gespeichert größer als %1.</translation>
    </message>
    <message>
        <source>Could not open file:
</source>
        <translation>Die Datei konnte nicht geöffnet werden:
</translation>
    </message>
    <message>
        <source>Could not save file:
</source>
        <translation>Die Datei konnte nicht gespeichert werden:
</translation>
    </message>
    <message>
        <source>The level would be larger than %1 when saved.</source>
        <translation>Das Level wäre gespeichert größer als %1.</translation>
    </message>
</context>
<context>
    <name>level_widget::LevelFolderModel</name>
    <message>
        <source>1 error</source>
        <translation>1 Fehler</translation>
    </message>
    <message>
        <source>%1 errors</source>
        <translation>%1 Fehler</translation>
    </message>
    <message>
        <source>1 warning</source>
        <translation>1 Warnung</translation>
    </message>
    <message>
        <source>%1 warnings</source>
        <translation>%1 Warnungen</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Reading…</source>
        <translation>Wird gelesen…</translation>
    </message>
    <message>
        <source>%1×%2 — %3</source>
        <translation>%1×%2 — %3</translation>
    </message>
    <message>
        <source>Not a level</source>
        <translation>Kein Level</translation>
    </message>
    <message>
        <source>Too large for a level</source>
        <translation>Zu groß für ein Level</translation>
    </message>
    <message>
        <source>Cannot be read</source>
        <translation>Nicht lesbar</translation>
    </message>
</context>
<context>
    <name>recovery::RecoveryStore</name>
    <message>
        <source>It is not a recovery copy of a level.</source>
        <translation>Dies ist keine Wiederherstellungskopie eines Levels.</translation>
    </message>
</context>
<context>
    <name>safe_file</name>
    <message>
        <source>This is a folder, not a level file.</source>
        <translation>Das ist ein Ordner, keine Level-Datei.</translation>
    </message>
    <message>
        <source>This is not a regular file but a device, a pipe or a socket, so it holds no level.</source>
        <translation>Das ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe oder ein Socket, und enthält daher kein Level.</translation>
    </message>
    <message>
        <source>The file read back after writing differs from what was written.</source>
        <translation>Die nach dem Schreiben zurückgelesene Datei weicht vom Geschriebenen ab.</translation>
    </message>
    <message>
        <source>The folder %1 does not allow new files, so the level cannot be saved there safely; the file was left as it was. Save the level in another folder.</source>
        <translation>Der Ordner %1 erlaubt keine neuen Dateien, daher kann das Level dort nicht sicher gespeichert werden; die Datei blieb unverändert. Bitte das Level in einem anderen Ordner speichern.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Der Ordner %1 existiert nicht.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 ist kein Ordner.</translation>
    </message>
    <message>
        <source>A new file cannot be made in the folder %1: %2</source>
        <translation>Im Ordner %1 kann keine neue Datei angelegt werden: %2</translation>
    </message>
    <message>
        <source>The file is larger than a level can be (%L1 bytes; a level file holds at most %L2 bytes).</source>
        <translation>Die Datei ist größer, als ein Level sein kann (%L1 Byte; eine Level-Datei umfasst höchstens %L2 Byte).</translation>
    </message>
    <message>
        <source>The file is read-only, so it was not replaced and stays as it was. Save the level under another name, or make the file writable first.</source>
        <translation>Die Datei ist schreibgeschützt; sie wurde daher nicht ersetzt und bleibt unverändert. Speichern Sie das Level unter einem anderen Namen, oder heben Sie zuerst den Schreibschutz der Datei auf.</translation>
    </message>
    <message>
        <source>This is a link that another user made in the shared folder %1, so it is not followed and nothing was written. Save the level under another name.</source>
        <translation>Das ist eine Verknüpfung, die ein anderer Benutzer im gemeinsamen Ordner %1 angelegt hat; ihr wird daher nicht gefolgt, und es wurde nichts geschrieben. Speichern Sie das Level unter einem anderen Namen.</translation>
    </message>
    <message>
        <source>The working folder cannot be named (its path is too long, or a folder above it is gone), so nothing was written. Give the file&apos;s full path, or work in a folder nearer the root.</source>
        <translation>Der Arbeitsordner lässt sich nicht benennen (sein Pfad ist zu lang, oder ein Ordner darüber fehlt), daher wurde nichts geschrieben. Geben Sie den vollen Pfad der Datei an, oder arbeiten Sie in einem Ordner näher an der Wurzel.</translation>
    </message>
</context>
</TS>
