<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AboutPage</name>
    <message>
        <source>Device UUID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>All rights reserved.</source>
        <translation>Tous droits réservés.</translation>
    </message>
    <message>
        <source>Application Version</source>
        <translation>Version de l&apos;application</translation>
    </message>
    <message>
        <source>Build Number</source>
        <translation>Numéro de build</translation>
    </message>
    <message>
        <source>Build Hash</source>
        <translation>Hash de build</translation>
    </message>
    <message>
        <source>Build Date</source>
        <translation>Date de build</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>UUID Copied</source>
        <translation>ID copié</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Site web</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Check Updates</source>
        <translation>Rechercher des mises à jour</translation>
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
    <name>CorrectionPage</name>
    <message>
        <source>Spectral correction display</source>
        <translation>Affichage de la correction spectrale</translation>
    </message>
    <message>
        <source>Confirm Values</source>
        <translation>Confirmer les valeurs</translation>
    </message>
    <message>
        <source>Are you sure you want to confirm these values ?</source>
        <translation>Êtes-vous sûr de vouloir confirmer ces valeurs ?</translation>
    </message>
    <message>
        <source>Room measuring</source>
        <translation>Mesure de la salle</translation>
    </message>
    <message>
        <source>Console measuring</source>
        <translation>Mesure console</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Temporal LCeq/LAeq Room Evolution</source>
        <translation>Évolution temporelle LCeq/LAeq de la salle</translation>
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
        <translation>Non corrigée</translation>
    </message>
    <message>
        <source>Overruns</source>
        <translation>Dépassements</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
</context>
<context>
    <name>MeasurementWidgetItem</name>
    <message>
        <source>Average sound exposure over 15 minutes</source>
        <translation>Exposition sonore moyenne sur 15 minutes</translation>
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
        <translation>CP</translation>
    </message>
    <message>
        <source>Establishment</source>
        <translation>Établissement</translation>
    </message>
    <message>
        <source>Configurations</source>
        <translation>Configurations</translation>
    </message>
    <message>
        <source>Street Name</source>
        <translation>Rue</translation>
    </message>
    <message>
        <source>Address Addition</source>
        <translation>Complément d&apos;adresse</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Pays</translation>
    </message>
    <message>
        <source>Save Profile</source>
        <translation>Enregistrer le profil</translation>
    </message>
    <message>
        <source>Profile Saved</source>
        <translation>Profil enregistré</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Refresh logos</source>
        <translation>Actualiser les logos</translation>
    </message>
    <message>
        <source>Search Configuration...</source>
        <translation>Rechercher une configuration...</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Effacer la recherche</translation>
    </message>
    <message>
        <source>Delete Configuration</source>
        <translation>Supprimer la configuration</translation>
    </message>
    <message>
        <source>Add Configuration</source>
        <translation>Ajouter une configuration</translation>
    </message>
    <message>
        <source>Validate ?</source>
        <translation>Valider ?</translation>
    </message>
    <message>
        <source>Are you sure you want to validate informations ?</source>
        <translation>Êtes-vous sûr de vouloir valider les informations ?</translation>
    </message>
    <message>
        <source>Delete ?</source>
        <translation>Supprimer ?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete configuration </source>
        <translation>Êtes-vous sûr de vouloir supprimer la configuration </translation>
    </message>
    <message>
        <source>Configuration Name</source>
        <translation>Nom de la configuration</translation>
    </message>
    <message>
        <source>Please enter configuration name</source>
        <translation>Veuillez saisir le nom de la configuration</translation>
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
    <name>RealTimePage</name>
    <message>
        <source>Adult Event : </source>
        <translation>Événement adulte : </translation>
    </message>
    <message>
        <source>Child Event : </source>
        <translation>Événement enfant : </translation>
    </message>
    <message>
        <source>No Microphone Found</source>
        <translation>Aucun micro trouvé</translation>
    </message>
    <message>
        <source>Sensibility ( dBFS )</source>
        <translation>Sensibilité ( dBFS )</translation>
    </message>
    <message>
        <source>Correction applied</source>
        <translation>Correction appliquée</translation>
    </message>
    <message>
        <source>Correction NOT applied</source>
        <translation>Correction NON appliquée</translation>
    </message>
    <message>
        <source>NOT calibrated</source>
        <translation>NON calibré</translation>
    </message>
    <message>
        <source>Calibrated</source>
        <translation>Calibré</translation>
    </message>
    <message>
        <source>Overruns</source>
        <translation>Dépassements</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Micro</translation>
    </message>
    <message>
        <source>Temporal LCeq/LAeq evolution</source>
        <translation>Évolution temporelle LCeq/LAeq</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Logiciel</translation>
    </message>
</context>
<context>
    <name>SettingsMicrophonePanel</name>
    <message>
        <source>No Microphone Found</source>
        <translation>Aucun micro trouvé</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Périphérique</translation>
    </message>
    <message>
        <source>Search Microphone</source>
        <translation>Rechercher un micro</translation>
    </message>
    <message>
        <source>Sampling rate (Hz)</source>
        <translation>Fréquence d&apos;échantillonnage (Hz)</translation>
    </message>
    <message>
        <source>Sample size (bits)</source>
        <translation>Taille d&apos;échantillon (bits)</translation>
    </message>
    <message>
        <source>Sensitivity (dBFS)</source>
        <translation>Sensibilité (dBFS)</translation>
    </message>
    <message>
        <source>Range (dB)</source>
        <translation>Plage (dB)</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Display Measurement Widget</source>
        <translation>Afficher le widget public</translation>
    </message>
    <message>
        <source>Touch screen will be disabled ! Access it from</source>
        <translation>L&apos;écran tactile sera désactivé ! Accédez-y depuis</translation>
    </message>
    <message>
        <source>in your browser !
Do you want to accept changes and restart application ?</source>
        <translation>dans votre navigateur !
Voulez-vous accepter les changements et redémarrer l&apos;application ?</translation>
    </message>
    <message>
        <source>Touch screen will be activated back !
Do you want to accept changes and restart application ?</source>
        <translation>L&apos;écran tactile sera réactivé !
Voulez-vous accepter les changements et redémarrer l&apos;application ?</translation>
    </message>
    <message>
        <source>Could not load calibration file : </source>
        <translation>Impossible de charger le fichier de calibration : </translation>
    </message>
    <message>
        <source> not found</source>
        <translation> introuvable</translation>
    </message>
    <message>
        <source>Calibration file loaded !</source>
        <translation>Fichier de calibration chargé !</translation>
    </message>
    <message>
        <source>Could not start the calibration : check that the microphone is connected.</source>
        <translation>Impossible de démarrer la calibration : vérifiez que le micro est branché.</translation>
    </message>
    <message>
        <source>Could not load calibration file</source>
        <translation>Impossible de charger le fichier de calibration</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Micro</translation>
    </message>
    <message>
        <source>Trigger points</source>
        <translation>Seuils</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Numéro de série</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>Calibrer</translation>
    </message>
    <message>
        <source>Load Calibration</source>
        <translation>Charger la calibration</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Sensitivity (dBFS)</source>
        <translation>Sensibilité (dBFS)</translation>
    </message>
    <message>
        <source>Input Levels</source>
        <translation>Niveaux d&apos;entrée</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Concert Mode Enabled</source>
        <translation>Mode concert activé</translation>
    </message>
    <message>
        <source>Concert Mode</source>
        <translation>Mode concert</translation>
    </message>
    <message>
        <source>Automatic Mode Enabled</source>
        <translation>Mode automatique activé</translation>
    </message>
    <message>
        <source>Automatic Mode</source>
        <translation>Mode automatique</translation>
    </message>
    <message>
        <source>LCeq / LAeq Measurements</source>
        <translation>Mesures LCeq / LAeq</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Display original LA/LCeq values</source>
        <translation>Afficher les valeurs LA/LCeq non corrigées</translation>
    </message>
    <message>
        <source>Invert LA/LCeq display</source>
        <translation>Inverser l&apos;affichage LA/LCeq</translation>
    </message>
    <message>
        <source>Launch software at os startup</source>
        <translation>Lancer le logiciel au démarrage du système</translation>
    </message>
    <message>
        <source>Remote Settings</source>
        <translation>Mode distant</translation>
    </message>
    <message>
        <source>Cancel Changes</source>
        <translation>Annuler les changements</translation>
    </message>
    <message>
        <source>Apply Changes</source>
        <translation>Appliquer les changements</translation>
    </message>
    <message>
        <source>Warning !</source>
        <translation>Attention !</translation>
    </message>
</context>
<context>
    <name>TriggerPoints</name>
    <message>
        <source>Adult Mode Enabled</source>
        <translation>Mode adulte activé</translation>
    </message>
    <message>
        <source>Adult Mode</source>
        <translation>Mode adulte</translation>
    </message>
    <message>
        <source>Child Mode Enabled</source>
        <translation>Mode enfant activé</translation>
    </message>
    <message>
        <source>Child Mode</source>
        <translation>Mode enfant</translation>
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
</TS>
