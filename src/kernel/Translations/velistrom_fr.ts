<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensité, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans quelle mesure chaque passage du pinceau rétablit l&apos;image d&apos;origine et son opacité.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La quantité d&apos;opacité retirée à chaque passage du pinceau.</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nouvelle sélection</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Ajouter à la sélection</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Soustraire de la sélection</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Intersection avec la sélection</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Contour progressif</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Anticrénelage</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>À partir du centre</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Style</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Proportions fixes</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Taille fixe</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contour progressif&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Adoucit le contour de la forme tracée : le rayon du flou (sigma) en pixels de l&apos;image ; 0 garde un contour net.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anticrénelage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lisse le contour de l&apos;ellipse, du tracé à main levée ou du polygone avec des pixels partiellement sélectionnés.</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;À partir du centre&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le point de départ du glissement devient le centre du rectangle ou de l&apos;ellipse au lieu de son coin.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Style&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Normal suit librement le pointeur ; Proportions fixes respecte le rapport largeur/hauteur indiqué ci-dessous ; Taille fixe trace la largeur et la hauteur indiquées ci-dessous, en pixels de l&apos;image.</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Largeur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le terme de largeur des proportions fixes, ou la largeur fixe en pixels de l&apos;image.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hauteur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le terme de hauteur des proportions fixes, ou la hauteur fixe en pixels de l&apos;image.</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nouvelle sélection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La forme tracée remplace la sélection. Faites glisser la sélection pour la déplacer ; les touches fléchées la déplacent aussi.</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ajouter à la sélection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La forme tracée s&apos;ajoute à la sélection. Maintenez Maj au début du tracé pour utiliser ce mode.</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Soustraire de la sélection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La forme tracée est soustraite de la sélection. Maintenez Alt au début du tracé pour utiliser ce mode.</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intersection avec la sélection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Seule la partie couverte à la fois par la forme tracée et par la sélection reste sélectionnée. Maintenez Maj et Alt pour utiliser ce mode.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Le calque ne contient aucune donnée d&apos;image : impossible d&apos;y tracer une sélection.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>ChromaKeyColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Définissez avec trois pastilles les couleurs à supprimer. Cliquez sur une pastille pour activer la pipette et prélever une couleur dans l&apos;image. Double-cliquez sur une pastille pour ouvrir le sélecteur de couleurs. Un clic droit sur une pastille la vide.</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Couleurs</translation>
    </message>
    <message>
        <source>UseLuminance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Arrière-plan&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez le type d&apos;arrière-plan de l&apos;image. Selon l&apos;option choisie, le programme emploie différentes méthodes de suppression des pixels.&lt;br&gt;Utilisez l&apos;option &lt;b&gt;Uniforme&lt;/b&gt; pour supprimer les arrière-plans unis, comme sur les images à fond bleu ou vert.&lt;br&gt;Utilisez l&apos;option &lt;b&gt;Non uniforme&lt;/b&gt; pour les images dont l&apos;arrière-plan est irrégulier.&lt;br&gt;L&apos;option &lt;b&gt;Dégradé&lt;/b&gt; sert à supprimer les arrière-plans en dégradé.</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>Uniforme</translation>
    </message>
    <message>
        <source>Non-Uniform</source>
        <translation>Non uniforme</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Dégradé</translation>
    </message>
    <message>
        <source>RemoveLeave_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleurs à supprimer/Couleurs à conserver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Plus la valeur &lt;b&gt;Couleurs à supprimer&lt;/b&gt; est élevée, plus les nuances de la couleur indiquée qui sont supprimées de l&apos;image sont nombreuses.&lt;br&gt;Plus la valeur &lt;b&gt;Couleurs à conserver&lt;/b&gt; est élevée, plus les nuances de la couleur indiquée qui restent dans l&apos;image sont nombreuses.&lt;br&gt;L&apos;écart entre ces deux paramètres détermine le nombre de pixels qui deviennent semi-transparents.</translation>
    </message>
    <message>
        <source>Remove Less</source>
        <translation>Couleurs à supprimer</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Couleurs à conserver</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Récupération des contours&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre remplace les couleurs des pixels semi-transparents sur les contours du fragment par celles des pixels opaques voisins.</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Récupération des contours</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Désaturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre réduit la saturation des pixels semi-transparents sur les contours de l&apos;objet détouré.</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Désaturation</translation>
    </message>
    <message>
        <source>SmartBlur_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Flou&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre rend flous les contours du fragment.</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mode d&apos;affichage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez comment afficher la sélection ou l&apos;objet dans la fenêtre de l&apos;image.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>BlurRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rayon du flou&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Adoucit toute la transparence de l&apos;objet détouré par un flou gaussien de ce rayon (en pixels) ; 0 la garde nette. Le régler désactive &lt;b&gt;Flou&lt;/b&gt;, et inversement.</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Rayon du flou</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>Niveaux de gris</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>Carte tricolore</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Masque</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>Masque inversé</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>Sur noir</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>Sur blanc</translation>
    </message>
    <message>
        <source>On Background</source>
        <translation>Sur fond personnalisé</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection rectangulaire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Faites glisser sur l&apos;image pour sélectionner une zone rectangulaire ; faites glisser à l&apos;intérieur d&apos;une sélection pour la déplacer. Maintenez Maj pour ajouter à la sélection, Alt pour en soustraire, les deux pour garder l&apos;intersection. Clic droit pour les options de l&apos;outil.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection elliptique&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Faites glisser sur l&apos;image pour sélectionner une zone elliptique ; faites glisser à l&apos;intérieur d&apos;une sélection pour la déplacer. Maintenez Maj pour ajouter à la sélection, Alt pour en soustraire, les deux pour garder l&apos;intersection. Clic droit pour les options de l&apos;outil.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection à main levée&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Maintenez le bouton gauche enfoncé et tracez à la main le contour de la zone ; il se ferme quand vous relâchez le bouton. Maintenez Maj pour ajouter à la sélection, Alt pour en soustraire, les deux pour garder l&apos;intersection.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection polygonale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez pour placer les sommets d&apos;un polygone et double-cliquez pour le fermer. Maintenez Maj pour ajouter à la sélection, Alt pour en soustraire, les deux pour garder l&apos;intersection.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Main&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fait défiler la partie de l&apos;image affichée dans la fenêtre. Pour déplacer l&apos;image, placez le pointeur sur l&apos;image, appuyez sur le bouton gauche et, sans le relâcher, déplacez l&apos;image dans la fenêtre.&lt;br&gt;Vous pouvez aussi maintenir la barre d&apos;espace enfoncée et faire glisser l&apos;image avec le bouton gauche de la souris.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil modifie l&apos;échelle d&apos;affichage de l&apos;image. Tracez un rectangle en maintenant le bouton gauche de la souris enfoncé : cette zone est agrandie à la taille de la fenêtre de l&apos;image.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Panneau de contrôle</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Autres outils</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Mode manuel</translation>
    </message>
    <message>
        <source>Apply Image</source>
        <translation>Appliquer l&apos;image</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Ouvrir un projet</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Enregistrer le projet</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Outil Main</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Outil Zoom</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Réduire le pinceau</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Agrandir le pinceau</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Effacer la sélection</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Effacer hors de la sélection</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Désélectionner</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Intervertir la sélection</translation>
    </message>
    <message>
        <source>Object Selection</source>
        <translation>Sélection d&apos;objet</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Sélection rapide</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Outil de sélection suivant</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pinceau magique</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pinceau de restauration</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Pinceau gomme</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pinceau de flou</translation>
    </message>
    <message>
        <source>Desaturate Brush</source>
        <translation>Pinceau de désaturation</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Pipette Conserver</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Pipette Supprimer</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Changer de pipette</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sous le panneau des réglages</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sous la fenêtre de l&apos;image</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Échelle de l&apos;interface</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Thème de l&apos;interface</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Zoom initial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajuster à la vue</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Fichiers récents</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Panneau d&apos;aide</translation>
    </message>
    <message>
        <source>Auto Point Selection AI</source>
        <translation>Sélection par points auto (IA)</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Verrouiller le panneau de contrôle</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Raccourcis clavier</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>La liste peut contenir 5 couleurs au maximum.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Masquage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez un outil à gauche et marquez le sujet : peignez dessus avec le pinceau Sélection rapide, ou tracez une sélection autour et effacez ce qui se trouve à l&apos;extérieur (Ctrl+Suppr). Pointez sur une commande pour lire ici son rôle. Appuyez sur OK (Ctrl+S) pour renvoyer l&apos;image masquée.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Erreur lors du renvoi des données de l&apos;image à l&apos;application hôte</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>Masquage</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Crayon de zone à supprimer</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Crayon de zone de transition</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Crayon de zone à conserver</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Gomme à traits</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Sélection rapide</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pinceau magique</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pinceau de restauration</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Pinceau gomme</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pinceau de flou</translation>
    </message>
    <message>
        <source>Desaturation Brush</source>
        <translation>Pinceau de désaturation</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Couleurs à conserver</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Couleurs à supprimer</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Pipette Conserver</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Pipette Supprimer</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Supprimer la couleur</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleurs à conserver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les couleurs de cette liste sont incluses dans la sélection.&lt;br&gt;Cliquez sur l&apos;icône de la pipette pour activer l&apos;outil, puis sur un point de l&apos;image.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleurs à supprimer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les couleurs de cette liste sont exclues de la sélection.&lt;br&gt;Cliquez sur l&apos;icône de la pipette pour activer l&apos;outil, puis sur un point de l&apos;image.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pipette Conserver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez avec la pipette les couleurs à conserver. Elles s&apos;affichent dans la liste &lt;b&gt;Couleurs à conserver&lt;/b&gt;. Pour choisir une couleur, cliquez sur l&apos;icône de la pipette pour activer l&apos;outil, puis sur un point de l&apos;image.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pipette Supprimer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez avec la pipette les couleurs à supprimer. Elles s&apos;affichent dans la liste &lt;b&gt;Couleurs à supprimer&lt;/b&gt;. Pour choisir une couleur, cliquez sur l&apos;icône de la pipette pour activer l&apos;outil, puis sur un point de l&apos;image.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Supprimer la couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur l&apos;icône pour supprimer de la liste la couleur choisie. La touche Ctrl permet de choisir plusieurs couleurs. Le menu qui s&apos;ouvre d&apos;un clic droit sur la liste permet de la vider.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Supprimer la couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur l&apos;icône pour supprimer de la liste la couleur choisie. La touche Ctrl permet de choisir plusieurs couleurs. Le menu qui s&apos;ouvre d&apos;un clic droit sur la liste permet de la vider.</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Charger un projet&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ouvre un projet enregistré : les traits, les listes de couleurs et les réglages d&apos;une session précédente.</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Enregistrer le projet&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enregistre les traits, les listes de couleurs et les réglages dans un fichier de projet, pour reprendre le travail plus tard.</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Afficher les traits&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche ou masque les traits de crayon sur l&apos;image.</translation>
    </message>
    <message>
        <source>btnChroma_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Chroma key&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Détoure un objet photographié devant un arrière-plan uni en supprimant la couleur de cet arrière-plan.</translation>
    </message>
    <message>
        <source>btnRefine_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Améliorer les contours&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agit sur les contours du résultat : marquez les cheveux, la fourrure et les autres contours fins ou semi-transparents pour qu&apos;ils soient calculés en détail.</translation>
    </message>
    <message>
        <source>btnBackground_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Arrière-plan personnalisé&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche le résultat sur l&apos;arrière-plan de votre choix, pour juger de l&apos;intégration du détourage.</translation>
    </message>
    <message>
        <source>btnAuto_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le masque est calculé à partir de vos traits de crayon. Marquez les zones à conserver et à supprimer, puis lancez le calcul.</translation>
    </message>
    <message>
        <source>btnManual_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manuel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les pinceaux modifient directement le masque là où vous peignez, sans nouveau calcul.</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Centre d&apos;apprentissage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche à côté de l&apos;image des conseils sur l&apos;utilisation des outils.</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crayon de zone à conserver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Peignez sur les parties de l&apos;image à conserver.</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crayon de zone à supprimer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Peignez sur les parties de l&apos;image à supprimer.</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crayon de zone de transition&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Peignez sur les contours où l&apos;objet et l&apos;arrière-plan se mêlent, comme les cheveux, la fourrure ou la fumée ; le masque y est calculé en détail.</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gomme à traits&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Efface les traits de crayon là où vous peignez ; l&apos;image elle-même n&apos;est pas modifiée.</translation>
    </message>
    <message>
        <source>BTN_SMART_POINT_SELECTION_TOOL</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection par points&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur l&apos;objet pour le sélectionner ; chaque clic ajoute la zone autour du point.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection rapide&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Peignez sur une zone : la sélection s&apos;étend jusqu&apos;aux contours des couleurs similaires autour du pinceau.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinceau magique&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Peignez sur le résultat : sous le pinceau, les couleurs à conserver deviennent opaques et les couleurs à supprimer transparentes.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinceau de flou&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Adoucit les contours du masque sous le pinceau.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinceau gomme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rend l&apos;image transparente sous le pinceau.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_DESATURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinceau de désaturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Retire sous le pinceau la couleur des franges laissées par l&apos;ancien arrière-plan.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinceau de restauration&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rétablit sous le pinceau l&apos;image d&apos;origine et son opacité.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Image&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dessinez sur l&apos;image avec l&apos;outil actif. Maintenez la barre d&apos;espace enfoncée et faites glisser pour déplacer la vue.</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;image entière en miniature : faites glisser le cadre pour choisir la partie affichée.</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Priorité aux contours&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La précision avec laquelle la limite du masque suit les contours détectés dans l&apos;image.</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trouver les zones similaires&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Recherche aussi des zones des couleurs marquées ailleurs dans l&apos;image, par exemple l&apos;arrière-plan visible à travers les trous de l&apos;objet.</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lissage du masque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le degré de lissage du masque : des valeurs élevées donnent des contours plus doux et plus arrondis.</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Renforcer les contours&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Augmente le contraste des contours du masque : les transitions douces deviennent plus nettes.</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La quantité de détails fins conservée dans les zones de transition : vers la droite, les parties semi-transparentes deviennent plus opaques ; vers la gauche, plus transparentes.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Charger une liste de couleurs&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lit les couleurs à conserver et à supprimer dans un fichier.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Enregistrer la liste de couleurs&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enregistre les couleurs à conserver et à supprimer dans un fichier, pour les utiliser avec d&apos;autres images.</translation>
    </message>
    <message>
        <source>COMPLEX_TRANSITION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transition&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pour chaque couleur à conserver : jusqu&apos;où le pinceau magique assimile les nuances proches à cette couleur.</translation>
    </message>
    <message>
        <source>COMPLEX_WEIGHT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Poids&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pour chaque couleur à conserver : son poids face aux couleurs à supprimer quand le pinceau magique décide. Affiché lorsque le pinceau utilise les poids.</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mode d&apos;affichage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ouvre le choix de l&apos;affichage du résultat : sur un arrière-plan transparent ou coloré, en masque en niveaux de gris ou en carte tricolore. Un clic droit sur le bouton l&apos;ouvre aussi.</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Arrière-plan transparent&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche l&apos;objet détouré ; les zones supprimées sont transparentes (représentées par un damier).</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Arrière-plan coloré&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche l&apos;objet détouré sur une couleur d&apos;arrière-plan unie. Pointez sur le bouton pour choisir la couleur.</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Masque en niveaux de gris&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche le masque en niveaux de gris : le blanc est conservé, le noir supprimé, le gris semi-transparent.</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carte tricolore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche le masque en trois tons : les zones conservées, les zones supprimées et la transition entre elles.</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Charger un projet</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Enregistrer le projet</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Afficher les traits</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <translation>Chroma key</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <translation>Améliorer les contours</translation>
    </message>
    <message>
        <source>User&apos;s Background</source>
        <translation>Arrière-plan personnalisé</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>Centre d&apos;apprentissage</translation>
    </message>
    <message>
        <source>PointSelection</source>
        <translation>Sélection par points</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Couleur d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Charger une liste de couleurs</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Enregistrer la liste de couleurs</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>Priorité aux contours</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Trouver les zones similaires</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Lissage du masque</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Renforcer les contours</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Sensibilité</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Valeurs par défaut</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Poids</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>Comment faire ?</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Changer le mode d&apos;affichage...</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>Afficher l&apos;arrière-plan transparent</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Afficher l&apos;arrière-plan coloré</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Afficher le masque en niveaux de gris</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Afficher la carte tricolore</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Source image has no alpha channel</source>
        <translation>L&apos;image source n&apos;a pas de couche alpha</translation>
    </message>
    <message>
        <source>Source image has read-only alpha channel</source>
        <translation>La couche alpha de l&apos;image source est en lecture seule</translation>
    </message>
    <message>
        <source>Source image load error</source>
        <translation>Erreur de chargement de l&apos;image source</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Tout effacer</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Unknown preset file format, can&apos;t get a image info</source>
        <translation>Format de fichier de paramètres prédéfinis inconnu, impossible de lire les informations de l&apos;image</translation>
    </message>
    <message>
        <source>This preset file from image with another size</source>
        <translation>Ce fichier de paramètres prédéfinis provient d&apos;une image d&apos;une autre taille</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Erreur lors du chargement du paramètre prédéfini</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Erreur lors de l&apos;enregistrement du paramètre prédéfini</translation>
    </message>
    <message>
        <source>Error opening %1:
%2</source>
        <translation>Erreur à l&apos;ouverture de %1 :
%2</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>View Mode:</source>
        <translation>Mode d&apos;affichage :</translation>
    </message>
    <message>
        <source>Plus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Affiner le rayon&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cet outil permet de définir plus précisément la zone d&apos;amélioration du contour de la sélection ou du masque (zone bleue).</translation>
    </message>
    <message>
        <source>Minus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restaurer le contour&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil restaure la sélection ou le masque d&apos;origine (zone rouge).</translation>
    </message>
    <message>
        <source>Erase Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gomme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;outil permet d&apos;effacer les traits, bleus comme rouges.</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Dureté</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Plus Refine Tool</source>
        <translation>Affiner le rayon</translation>
    </message>
    <message>
        <source>Minus Refine Tool</source>
        <translation>Restaurer le contour</translation>
    </message>
    <message>
        <source>Erase Refine Tool</source>
        <translation>Gomme</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Seuil</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Contour progressif</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Décalage</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>SelectionOrMask_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zone à ajuster&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Indiquez le type de zone à modifier. Choisissez &lt;strong&gt;Sélection&lt;/strong&gt; pour modifier le contour de la sélection, ou &lt;strong&gt;Détourage&lt;/strong&gt; pour retoucher les contours de l&apos;objet détouré.</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mode d&apos;affichage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez comment afficher la sélection ou l&apos;objet.</translation>
    </message>
    <message>
        <source>ToolSize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Taille&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La largeur maximale d&apos;une ligne tracée au pinceau (en pixels).</translation>
    </message>
    <message>
        <source>Tool Hardness_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureté&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le degré de flou du bord extérieur du pinceau.</translation>
    </message>
    <message>
        <source>StrokeVisibility_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Afficher la sélection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si la case est cochée, la sélection est toujours affichée. Sinon, elle ne s&apos;affiche que pendant la modification et reste masquée le reste du temps.</translation>
    </message>
    <message>
        <source>EdgeRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rayon&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre définit la largeur de la zone autour de la sélection ou du détourage où s&apos;applique l&apos;amélioration du contour.</translation>
    </message>
    <message>
        <source>Threshold_Transition_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seuil&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;Ce paramètre définit la plage de luminosité ou de couleur des pixels supprimés lorsque sa valeur augmente.&lt;br&gt;&lt;br&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transition&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;Ce paramètre adoucit la transition dans la zone indiquée.</translation>
    </message>
    <message>
        <source>Smooth_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lissage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre arrondit les angles de la zone et lisse le contour de la sélection ou du masque.</translation>
    </message>
    <message>
        <source>Feather_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contour progressif&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre adoucit la transition entre la sélection ou l&apos;objet et l&apos;arrière-plan environnant en créant une zone semi-transparente.</translation>
    </message>
    <message>
        <source>Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contraste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre rend plus nets les contours de la sélection ou de l&apos;objet.</translation>
    </message>
    <message>
        <source>Shift_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Décalage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre réduit ou agrandit la sélection ou l&apos;objet dans la zone de transition en modifiant la transparence des pixels semi-transparents.</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Récupération des contours&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre remplace les couleurs des pixels semi-transparents sur les contours du fragment par celles des pixels opaques voisins.</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Désaturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre (uniquement pour &lt;b&gt;Détourage&lt;/b&gt;) réduit la saturation des pixels semi-transparents sur les contours de l&apos;objet détouré.</translation>
    </message>
    <message>
        <source>ResetAll_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Réinitialiser&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Toutes les modifications faites dans ce mode sont annulées et les paramètres reprennent leurs valeurs par défaut.</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Ajuster :</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Détourage</translation>
    </message>
    <message>
        <source>Stroke Visibility</source>
        <translation>Afficher la sélection</translation>
    </message>
    <message>
        <source>Edge Radius</source>
        <translation>Rayon</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Récupération des contours</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Sélection</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>Mode d&apos;affichage :</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Dureté</translation>
    </message>
    <message>
        <source>Threshold / Transition</source>
        <translation>Seuil / Transition</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Contour progressif</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Décalage</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Désaturation</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Veuillez marquer les zones à exclure (en rouge)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Veuillez marquer les zones à inclure (en bleu)</translation>
    </message>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Trop peu de marques d&apos;exclusion (en rouge)</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Trop peu de marques d&apos;inclusion (en bleu)</translation>
    </message>
    <message>
        <source>The included(blue) and excluded(red) marks lie on areas of the same colour, so they cannot be told apart. Please, mark areas whose colours differ, or mark closer to the edge between them</source>
        <translation>Les marques d&apos;inclusion (en bleu) et d&apos;exclusion (en rouge) se trouvent sur des zones de même couleur et ne peuvent donc pas être distinguées. Veuillez marquer des zones de couleurs différentes, ou marquer plus près du contour qui les sépare</translation>
    </message>
    <message>
        <source>The foreground layer or its mask is missing</source>
        <translation>Le calque de premier plan ou son masque est manquant</translation>
    </message>
    <message>
        <source>Image not preprocessed</source>
        <translation>L&apos;image n&apos;a pas été prétraitée</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Veuillez marquer les zones à exclure (en rouge)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Veuillez marquer les zones à inclure (en bleu)</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>Brush size</source>
        <translation>Taille du pinceau</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Dureté du pinceau</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Valeurs par défaut</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Taille du pinceau&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le diamètre du pinceau en pixels de l&apos;image. Faites glisser le curseur ou saisissez une valeur ; le contour affiché sur l&apos;image indique la taille au zoom actuel.</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureté du pinceau&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La part du pinceau qui peint à pleine intensité : à 100 % tout le disque ; aux valeurs plus basses, le bord s&apos;estompe vers l&apos;extérieur.</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Valeurs par défaut&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rétablit les valeurs initiales des paramètres de l&apos;outil.</translation>
    </message>
    <message>
        <source>STROKE_ERASE_MODE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les traits que la gomme à traits efface : tous, ou seulement les rouges (à supprimer), les verts (transition) ou les bleus (à conserver).</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Stroke erase tool</comment>
        <translation>Mode :</translation>
    </message>
    <message>
        <source>Erase All</source>
        <comment>Stroke erase tool</comment>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>Erase red only</source>
        <comment>Stroke erase tool</comment>
        <translation>Effacer le rouge</translation>
    </message>
    <message>
        <source>Erase green only</source>
        <comment>Stroke erase tool</comment>
        <translation>Effacer le vert</translation>
    </message>
    <message>
        <source>Erase blue only</source>
        <comment>Stroke erase tool</comment>
        <translation>Effacer le bleu</translation>
    </message>
    <message>
        <source>DesaturBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans quelle mesure chaque passage du pinceau rapproche les couleurs du gris. À 100 %, les pixels couverts perdent entièrement leur couleur.</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Flou&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le rayon du flou que le pinceau applique au contour du masque, en pixels.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Échantillonnage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si l&apos;option est activée, le pinceau n&apos;efface que là où la couleur ressemble à celle du point de départ du trait ; la &lt;b&gt;Tolérance&lt;/b&gt; fixe le degré de ressemblance requis.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Tolérance</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Couleurs à conserver</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Couleurs à supprimer</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilité conserver/supprimer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les pixels plus proches d&apos;une couleur à supprimer que la valeur de gauche deviennent transparents ; ceux plus éloignés que la valeur de droite gardent leur opacité ; entre les deux, l&apos;opacité varie progressivement.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensibilité</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Augmente ou réduit l&apos;opacité partielle que le pinceau calcule entre les couleurs à conserver et à supprimer.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Nettoyer</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nettoyer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le pinceau ne fait que retirer : les pixels qui ressemblent à une couleur à supprimer deviennent plus transparents, rien ne devient plus opaque.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Calculer</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Calculer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le pinceau calcule l&apos;opacité à partir des deux listes, en l&apos;augmentant ou en la réduisant.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Réparer</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Réparer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le pinceau ne fait que restaurer : les pixels qui ressemblent à une couleur à conserver deviennent plus opaques, rien ne devient plus transparent.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Réglage fin</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Réglage fin&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La façon dont la distance aux couleurs à conserver et à supprimer se traduit en opacité.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Correction du premier plan</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Correction du premier plan&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Corrige la couleur des pixels partiellement transparents en supprimant la teinte de l&apos;arrière-plan. Disponible en mode Calculer.</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le degré de correction des couleurs des pixels partiellement transparents.</translation>
    </message>
    <message>
        <source>Use Lab</source>
        <translation>Utiliser Lab</translation>
    </message>
    <message>
        <source>COMPLEX_UseLab_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Utiliser Lab&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compare les couleurs dans l&apos;espace colorimétrique Lab, plus proche de la perception des écarts par l&apos;œil, au lieu de RGB.</translation>
    </message>
    <message>
        <source>Use Weights</source>
        <translation>Utiliser les poids</translation>
    </message>
    <message>
        <source>COMPLEX_UseWeights_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Utiliser les poids&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Applique aux couleurs à conserver les priorités définies dans la liste.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Soustraire</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Remplacer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le trait crée une nouvelle sélection à la place de la sélection actuelle.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ajouter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le trait s&apos;ajoute à la sélection actuelle.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Soustraire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le trait est soustrait de la sélection actuelle.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolérance&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;écart admis entre une couleur et celle située sous le pinceau pour qu&apos;elle rejoigne la sélection. À 0, le pinceau ne sélectionne que ce qu&apos;il couvre.</translation>
    </message>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Commandes de sélection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ouvre les commandes de la sélection actuelle : effacer le masque à l&apos;intérieur de la sélection (Suppr) ou à l&apos;extérieur (Ctrl+Suppr), intervertir la sélection (Ctrl+I) ou désélectionner (Ctrl+D).</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>ChromaKey</source>
        <translation>Chroma key</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Sélection rectangulaire</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Sélection elliptique</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Sélection à main levée</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Sélection polygonale</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Améliorer les contours</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Outil Main</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Outil Zoom</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Déplacer la sélection</translation>
    </message>
    <message>
        <source>Process Velistrom</source>
        <translation>Traitement Velistrom</translation>
    </message>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection rectangulaire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Faites glisser pour sélectionner un rectangle. Maintenez Maj pour un carré, Alt pour tracer à partir du centre.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection elliptique&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Faites glisser pour sélectionner une ellipse. Maintenez Maj pour un cercle, Alt pour tracer à partir du centre.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection à main levée&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Faites glisser pour tracer à main levée le contour de la sélection ; il se ferme quand vous relâchez le bouton.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection polygonale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez pour placer les sommets d&apos;un polygone ; double-cliquez ou cliquez sur le premier sommet pour le fermer.</translation>
    </message>
</context>
<context>
    <name>Velistrom</name>
    <message>
        <source>Velistrom preset</source>
        <translation>Paramètre prédéfini Velistrom</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Charger le paramètre prédéfini depuis</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Enregistrer le paramètre prédéfini actuel sous</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Raccourcis clavier</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Double-cliquez pour modifier un raccourci</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
</context>
</TS>
