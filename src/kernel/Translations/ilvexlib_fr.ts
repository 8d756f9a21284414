<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
    <context>
        <name>Combiners</name>
        <message>
            <source>Pass Through</source>
            <translation>Transfert</translation>
        </message>
        <message>
            <source>PassThrough_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transfert&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce mode peut être choisi pour un groupe de calques. Si &lt;b&gt;Transfert&lt;/b&gt; est choisi dans la liste des modes de fusion, les calques du groupe agissent entre eux et sur les calques inférieurs de la manière habituelle, comme s&apos;ils n&apos;étaient pas groupés.</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>Normal_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le calque actif et le calque inférieur n&apos;interagissent pas : tous les pixels du calque supérieur s&apos;affichent normalement. Dans ce mode, le mélange ne s&apos;obtient qu&apos;en réglant l&apos;opacité.</translation>
        </message>
        <message>
            <source>Dissolve</source>
            <translation>Fondu</translation>
        </message>
        <message>
            <source>Dissolve_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fondu&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agit lorsque l&apos;opacité est inférieure à 100 %. Baisser l&apos;opacité masque au hasard des pixels du calque supérieur, et les pixels du calque inférieur apparaissent à leur place.</translation>
        </message>
        <message>
            <source>Darken</source>
            <translation>Obscurcir</translation>
        </message>
        <message>
            <source>Darken_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Obscurcir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, le calque supérieur paraît plus foncé que le calque inférieur. Les pixels foncés du calque supérieur restent inchangés, le blanc devient transparent.</translation>
        </message>
        <message>
            <source>Multiply</source>
            <translation>Produit</translation>
        </message>
        <message>
            <source>Multiply_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Produit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le calque supérieur assombrit le calque inférieur. Les couleurs se combinent de façon à devenir plus denses. L&apos;image s&apos;assombrit. Le blanc devient transparent.</translation>
        </message>
        <message>
            <source>Color Burn</source>
            <translation>Densité couleur +</translation>
        </message>
        <message>
            <source>ColorBurn_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densité couleur +&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, le contraste augmente en mélangeant les pixels foncés du calque inférieur avec la couleur du calque supérieur. Les pixels blancs du calque deviennent transparents. Les ombres y sont plus intenses qu&apos;en mode Produit.</translation>
        </message>
        <message>
            <source>Linear Burn</source>
            <translation>Densité linéaire +</translation>
        </message>
        <message>
            <source>LinearBurn_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densité linéaire +&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agit comme &lt;b&gt;Densité couleur +&lt;/b&gt;, avec un effet plus doux.</translation>
        </message>
        <message>
            <source>Darker Color</source>
            <translation>Couleur plus foncée</translation>
        </message>
        <message>
            <source>DarkerColor_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur plus foncée&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compare les pixels des calques supérieur et inférieur et affiche les plus foncés.</translation>
        </message>
        <message>
            <source>Lighten</source>
            <translation>Éclaircir</translation>
        </message>
        <message>
            <source>Lighten_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Éclaircir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, les zones claires du calque supérieur remplacent les zones plus foncées du calque inférieur. Les pixels clairs du calque supérieur restent inchangés, les pixels noirs deviennent transparents.</translation>
        </message>
        <message>
            <source>Screen</source>
            <translation>Écran</translation>
        </message>
        <message>
            <source>Screen_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Écran&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le calque supérieur éclaircit le calque inférieur selon sa luminosité. Le noir du calque supérieur devient transparent.</translation>
        </message>
        <message>
            <source>Color Dodge</source>
            <translation>Densité couleur -</translation>
        </message>
        <message>
            <source>ColorDodge_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densité couleur -&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, l&apos;image du calque inférieur est éclaircie en réduisant le contraste selon la couleur du calque supérieur. Le noir du calque supérieur devient transparent. L&apos;effet sur les zones claires est encore plus fort qu&apos;en mode Écran.</translation>
        </message>
        <message>
            <source>Linear Dodge</source>
            <translation>Densité linéaire -</translation>
        </message>
        <message>
            <source>LinearDodge_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Densité linéaire -&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agit comme Densité couleur -, avec un effet moindre.</translation>
        </message>
        <message>
            <source>Lighter Color</source>
            <translation>Couleur plus claire</translation>
        </message>
        <message>
            <source>LighterColor_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur plus claire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compare les pixels des calques supérieur et inférieur et affiche les plus clairs.</translation>
        </message>
        <message>
            <source>Overlay</source>
            <translation>Incrustation</translation>
        </message>
        <message>
            <source>Overlay_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Incrustation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce mode combine les effets des modes Produit et Écran en mélangeant le calque supérieur avec l&apos;inférieur. Le résultat dépend de la luminosité des pixels des calques mélangés : si les pixels du calque inférieur sont plus foncés que ceux du calque supérieur, l&apos;image s&apos;assombrit (Produit) ; s&apos;ils sont plus clairs, elle s&apos;éclaircit (Écran).</translation>
        </message>
        <message>
            <source>Soft Light</source>
            <translation>Lumière tamisée</translation>
        </message>
        <message>
            <source>SoftLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lumière tamisée&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;image est éclaircie selon la luminosité du calque supérieur. Si les pixels du calque supérieur sont plus clairs qu&apos;un gris neutre (50 %), l&apos;image s&apos;éclaircit ; s&apos;ils sont plus foncés, le calque inférieur s&apos;assombrit. Si le calque supérieur est un gris neutre (exactement 50 %), il n&apos;y a aucun effet.</translation>
        </message>
        <message>
            <source>Hard Light</source>
            <translation>Lumière crue</translation>
        </message>
        <message>
            <source>HardLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lumière crue&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Comme dans le mode précédent, l&apos;image s&apos;assombrit (Produit) là où les pixels du calque supérieur sont plus foncés qu&apos;un gris neutre et s&apos;éclaircit (Écran) là où ils sont plus clairs. Le contraste des couleurs est plus fort qu&apos;en mode Lumière tamisée. Si le calque supérieur est un gris neutre (exactement 50 %), il n&apos;y a aucun effet.</translation>
        </message>
        <message>
            <source>Linear Light</source>
            <translation>Lumière linéaire</translation>
        </message>
        <message>
            <source>LinearLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lumière linéaire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si la couleur d&apos;un pixel du calque supérieur est plus claire qu&apos;un gris à 50 %, l&apos;image s&apos;éclaircit par une hausse de la luminosité. Si elle est plus foncée qu&apos;un gris à 50 %, l&apos;image s&apos;assombrit par une baisse de la luminosité. Si le calque supérieur est un gris à 50 %, il n&apos;y a aucun effet.</translation>
        </message>
        <message>
            <source>Vivid Light</source>
            <translation>Lumière vive</translation>
        </message>
        <message>
            <source>VividLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lumière vive&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si la couleur d&apos;un pixel du calque supérieur est plus foncée qu&apos;un gris à 50 %, l&apos;image s&apos;assombrit par une hausse du contraste. Si elle est plus claire qu&apos;un gris à 50 %, l&apos;image s&apos;éclaircit par une baisse du contraste. Si le calque supérieur est un gris à 50 %, il n&apos;y a aucun effet.</translation>
        </message>
        <message>
            <source>Pin Light</source>
            <translation>Lumière ponctuelle</translation>
        </message>
        <message>
            <source>PinLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lumière ponctuelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si la couleur d&apos;un pixel du calque supérieur est plus claire qu&apos;un gris à 50 %, les pixels plus foncés du calque inférieur sont remplacés et les plus clairs restent inchangés. Si elle est plus foncée qu&apos;un gris à 50 %, les pixels plus clairs du calque inférieur sont remplacés et les plus foncés restent inchangés. Ce mode sert à créer des effets spéciaux.</translation>
        </message>
        <message>
            <source>Hard Mix</source>
            <translation>Mélange maximal</translation>
        </message>
        <message>
            <source>HardMix_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mélange maximal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La couleur du pixel résultant s&apos;obtient en additionnant les valeurs de couleur des pixels. Si la somme d&apos;une couche atteint 255 ou plus, elle prend la valeur 255, sinon 0. Ainsi, pour tous les pixels mélangés, les valeurs de rouge, de vert et de bleu valent 0 ou 255. Les couleurs sont remplacées par du rouge, du vert, du bleu, du cyan, du magenta, du jaune, du blanc ou du noir purs, ce qui produit un effet de postérisation.</translation>
        </message>
        <message>
            <source>Difference</source>
            <translation>Différence</translation>
        </message>
        <message>
            <source>Difference_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Différence&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce mode affiche la différence de tons entre les contenus de deux calques. Les couleurs sont inversées selon la luminosité des pixels des calques supérieur et inférieur. Si le calque supérieur est blanc, les couleurs du calque inférieur sont inversées ; s&apos;il est noir, rien ne change.</translation>
        </message>
        <message>
            <source>Exclusion</source>
            <translation>Exclusion</translation>
        </message>
        <message>
            <source>Exclusion_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exclusion&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Comme dans le mode précédent, l&apos;inversion des couleurs dépend de la luminosité des pixels des calques supérieur et inférieur. Les pixels de couleurs intermédiaires apparaissent en gris, ce qui réduit le contraste. Un mélange avec du blanc inverse les couleurs du calque inférieur ; un mélange avec du noir n&apos;a aucun effet.</translation>
        </message>
        <message>
            <source>Subtract</source>
            <translation>Soustraction</translation>
        </message>
        <message>
            <source>Subtract_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Soustraction&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, la couleur finale d&apos;un pixel est la différence des valeurs de couleur des pixels des calques. Si le résultat de la soustraction est négatif, le pixel devient noir.</translation>
        </message>
        <message>
            <source>Divide</source>
            <translation>Division</translation>
        </message>
        <message>
            <source>Divide_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Division&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La couleur résultante s&apos;obtient en divisant les valeurs de couleur des pixels inférieurs par celles des pixels supérieurs. Si l&apos;on applique à une image sa propre copie, elle devient entièrement blanche.</translation>
        </message>
        <message>
            <source>Hue</source>
            <translation>Teinte</translation>
        </message>
        <message>
            <source>Hue_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Teinte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, les pixels résultants prennent la luminosité et la saturation du calque inférieur et la teinte du calque supérieur.</translation>
        </message>
        <message>
            <source>Saturation</source>
            <translation>Saturation</translation>
        </message>
        <message>
            <source>Saturation_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Saturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, les pixels résultants prennent la luminosité et la teinte du calque inférieur et la saturation du calque supérieur.</translation>
        </message>
        <message>
            <source>Color</source>
            <translation>Couleur</translation>
        </message>
        <message>
            <source>Color_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, les pixels résultants gardent la luminosité du calque inférieur et prennent la teinte et la saturation des pixels du calque supérieur. Ce mode permet de virer une image.</translation>
        </message>
        <message>
            <source>Luminosity</source>
            <translation>Luminosité</translation>
        </message>
        <message>
            <source>Luminosity_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminosité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, les pixels résultants prennent la teinte et la saturation du calque inférieur et la luminosité du calque supérieur.</translation>
        </message>
        <message>
            <source>Linear Height</source>
            <translation>Hauteur linéaire</translation>
        </message>
        <message>
            <source>Height</source>
            <translation>Hauteur</translation>
        </message>
    </context>
</TS>
