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
        <translation>Répétition</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Concert</source>
        <translation>Concert</translation>
    </message>
    <message>
        <source>Please enter event name</source>
        <translation>Veuillez saisir le nom de l&apos;événement</translation>
    </message>
    <message>
        <source>Event name : </source>
        <translation>Nom de l&apos;événement : </translation>
    </message>
    <message>
        <source>Stop measuring</source>
        <translation>Arrêter la mesure</translation>
    </message>
    <message>
        <source>Are you sure you want to stop measuring ?</source>
        <translation>Êtes-vous sûr de vouloir arrêter la mesure ?</translation>
    </message>
</context>
<context>
    <name>LateralToolBar</name>
    <message>
        <source>Exit Fullscreen</source>
        <translation>Quitter le plein écran</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>Take Screenshot</source>
        <translation>Capture d&apos;écran</translation>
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
    <name>MenuPanel</name>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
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
    <message>
        <source>No USB stick found: nothing was copied.</source>
        <translation>Aucune clé USB trouvée : rien n&apos;a été copié.</translation>
    </message>
    <message>
        <source>Copy to the USB stick done.</source>
        <translation>Copie sur la clé USB terminée.</translation>
    </message>
    <message>
        <source>Copy to the USB stick failed.</source>
        <translation>La copie sur la clé USB a échoué.</translation>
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
    <message>
        <source>Screenshots done</source>
        <translation>Captures d&apos;écran terminées</translation>
    </message>
    <message>
        <source>Screenshots not saved</source>
        <translation>Captures d&apos;écran non enregistrées</translation>
    </message>
    <message>
        <source>Screenshot done in</source>
        <translation>Capture d&apos;écran enregistrée dans</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Update ?</source>
        <translation>Mise à jour ?</translation>
    </message>
    <message>
        <source>Do not warn me again</source>
        <translation>Ne plus me prévenir</translation>
    </message>
</context>
<context>
    <name>main_linux</name>
    <message>
        <source>Screenshots done</source>
        <translation>Captures d&apos;écran terminées</translation>
    </message>
    <message>
        <source>Screenshots not saved</source>
        <translation>Captures d&apos;écran non enregistrées</translation>
    </message>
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
    <message>
        <source>Screenshot done in</source>
        <translation>Capture d&apos;écran enregistrée dans</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Update ?</source>
        <translation>Mise à jour ?</translation>
    </message>
    <message>
        <source>Do not warn me again</source>
        <translation>Ne plus me prévenir</translation>
    </message>
</context>
<context>
    <name>main_windows</name>
    <message>
        <source>Screenshots done</source>
        <translation>Captures d&apos;écran terminées</translation>
    </message>
    <message>
        <source>Screenshots not saved</source>
        <translation>Captures d&apos;écran non enregistrées</translation>
    </message>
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
        <source>&amp;About</source>
        <translation>&amp;À propos</translation>
    </message>
    <message>
        <source>Screenshot done in</source>
        <translation>Capture d&apos;écran enregistrée dans</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Update ?</source>
        <translation>Mise à jour ?</translation>
    </message>
    <message>
        <source>Do not warn me again</source>
        <translation>Ne plus me prévenir</translation>
    </message>
</context>
</TS>
