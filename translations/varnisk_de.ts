<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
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
        <source>Could not link – check your code.</source>
        <translation>Verbinden fehlgeschlagen – bitte den Code prüfen.</translation>
    </message>
    <message>
        <source>Linked</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Linked successfully (user ID: %1)</source>
        <translation>Erfolgreich verbunden (Benutzerkennung: %1)</translation>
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
    <name>editor::LevelFile</name>
    <message>
        <source>This is a folder, not a level file.</source>
        <translation>Das ist ein Ordner, keine Level-Datei.</translation>
    </message>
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
        <translation>Starte Varnisk Pro auf deinem Roku, öffne dort</translation>
    </message>
    <message>
        <source>Help/Settings/Editor and set the IP address to: %1</source>
        <translation>Help/Settings/Editor und stelle als IP-Adresse ein: %1</translation>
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
        <source>S - Spawner</source>
        <translation>S - Erzeuger</translation>
    </message>
    <message>
        <source>R - Rock</source>
        <translation>R - Fels</translation>
    </message>
    <message>
        <source>H - Ant Hill (exit)</source>
        <translation>H - Ameisenhügel (Ausgang)</translation>
    </message>
    <message>
        <source>P - Paint Splotch</source>
        <translation>P - Farbklecks</translation>
    </message>
    <message>
        <source>T - Trap</source>
        <translation>T - Falle</translation>
    </message>
    <message>
        <source>K - Arrow Up</source>
        <translation>K - Pfeil nach oben</translation>
    </message>
    <message>
        <source>V - Arrow Down</source>
        <translation>V - Pfeil nach unten</translation>
    </message>
    <message>
        <source>Y - Arrow Right</source>
        <translation>Y - Pfeil nach rechts</translation>
    </message>
    <message>
        <source>F - Arrow Left</source>
        <translation>F - Pfeil nach links</translation>
    </message>
    <message>
        <source>Z - Spider</source>
        <translation>Z - Spinne</translation>
    </message>
    <message>
        <source>B - Baby Spider</source>
        <translation>B - Babyspinne</translation>
    </message>
    <message>
        <source>X - Right Spider</source>
        <translation>X - Rechtsspinne</translation>
    </message>
    <message>
        <source>E - Left Spider</source>
        <translation>E - Linksspinne</translation>
    </message>
    <message>
        <source>W - Water</source>
        <translation>W - Wasser</translation>
    </message>
    <message>
        <source>L - Leaf</source>
        <translation>L - Blatt</translation>
    </message>
    <message>
        <source>U - Tunnel</source>
        <translation>U - Tunnel</translation>
    </message>
    <message>
        <source>G - Gem</source>
        <translation>G - Edelstein</translation>
    </message>
    <message>
        <source>C - Crater</source>
        <translation>C - Krater</translation>
    </message>
    <message>
        <source>N - Sand</source>
        <translation>N - Sand</translation>
    </message>
    <message>
        <source>M - Mud</source>
        <translation>M - Schlamm</translation>
    </message>
    <message>
        <source>A - Grass</source>
        <translation>A - Gras</translation>
    </message>
    <message>
        <source>O - Soap</source>
        <translation>O - Seife</translation>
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
        <source>Could not open file:
</source>
        <translation>Die Datei konnte nicht geöffnet werden:
</translation>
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
        <source>Could not save file:
</source>
        <translation>Die Datei konnte nicht gespeichert werden:
</translation>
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
        <source>Could not save to the cloud.</source>
        <translation>Das Speichern in der Cloud ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Cloud Save</source>
        <translation>In der Cloud speichern</translation>
    </message>
    <message>
        <source>Saved.</source>
        <translation>Gespeichert.</translation>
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
        <source>Copied %1 file(s) to cloud.</source>
        <translation>%1 Datei(en) in die Cloud kopiert.</translation>
    </message>
    <message>
        <source>Could not send %1 file(s).</source>
        <translation>%1 Datei(en) konnten nicht gesendet werden.</translation>
    </message>
</context>
</TS>
