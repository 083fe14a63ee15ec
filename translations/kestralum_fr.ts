<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AboutPage</name>
    <message>
        <source>Device UUID</source>
        <translation type="vanished">ID</translation>
    </message>
</context>
<context>
    <name>AcquisitionMgr</name>
    <message>
        <source>The image could not be saved to &quot;%1&quot;.</source>
        <translation>L&apos;image n&apos;a pu êter sauvegardée dans &apos;%1&apos;.</translation>
    </message>
</context>
<context>
    <name>ApplicationSettings</name>
    <message>
        <source>Room or configuration </source>
        <translation>La salle ou configuration </translation>
    </message>
    <message>
        <source> already exists !</source>
        <translation> existe déja !</translation>
    </message>
</context>
<context>
    <name>HeaderToolBar</name>
    <message>
        <source>Rehearsals</source>
        <translation type="vanished">Répétition</translation>
    </message>
</context>
<context>
    <name>LoadingPage</name>
    <message>
        <source>Updating application</source>
        <translation>Mise à jour de l&apos;application</translation>
    </message>
    <message>
        <source>Loading application</source>
        <translation>Chargement de l&apos;application</translation>
    </message>
</context>
<context>
    <name>MeasurementPage</name>
    <message>
        <source>Original</source>
        <translation type="vanished">Non corrigée</translation>
    </message>
</context>
<context>
    <name>ProfilePage</name>
    <message>
        <source>Postal Code</source>
        <translation type="vanished">CP</translation>
    </message>
</context>
<context>
    <name>QMLAudioInterface</name>
    <message>
        <source>Device not valid : Ensure that the device is properly connected.</source>
        <translation>Périphérique invalide : Vérifiez que le micro est branché et correctement configuré.</translation>
    </message>
    <message>
        <source>Device not calibrated : Ensure that the device is calibrated.</source>
        <translation>Périphérique non calibré : Vérifiez que le micro est bien calibré.</translation>
    </message>
    <message>
        <source>Couldn&apos;t start measurement : Check if input audio settings are correct.</source>
        <translation>Impossible de démarrer la mesure : Vérifiez que les paramètres de l&apos;entrée audio sont corrects.</translation>
    </message>
    <message>
        <source>Wrong device : Ensure that the calibrated device is the same as the current one.</source>
        <translation>Mauvais périphérique : Vérifiez que le micro calibré est celui que vous utilisez ici.</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Display Measurement Widget</source>
        <translation type="vanished">Afficher le widget public</translation>
    </message>
</context>
<context>
    <name>UpdateMgr</name>
    <message>
        <source>Update(s) available : 

</source>
        <translation>Mise(s) à jour disponible(s) : 

</translation>
    </message>
</context>
<context>
    <name>main_eglfs</name>
    <message>
        <source>&amp;Profile</source>
        <translation>&amp;Profil</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Réglages</translation>
    </message>
    <message>
        <source>&amp;Correction</source>
        <translation>&amp;Correction</translation>
    </message>
    <message>
        <source>&amp;Measurement</source>
        <translation>&amp;Mesure</translation>
    </message>
    <message>
        <source>&amp;Real Time</source>
        <translation>&amp;Temps réel</translation>
    </message>
    <message>
        <source>&amp;Device Settings</source>
        <translation>&amp;Paramètres</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;À propos</translation>
    </message>
</context>
</TS>
