<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
    <context>
        <name>Combiners</name>
        <message>
            <source>Pass Through</source>
            <translation>Passante</translation>
        </message>
        <message>
            <source>PassThrough_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Passante&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questa modalità si può scegliere per un gruppo di livelli. Se nell&apos;elenco delle modalità di fusione si sceglie &lt;b&gt;Passante&lt;/b&gt;, i livelli del gruppo interagiscono tra loro e con i livelli sottostanti nel modo consueto, come se non fossero raggruppati.</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>Normale</translation>
        </message>
        <message>
            <source>Normal_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Normale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello attivo e quello inferiore non interagiscono: tutti i pixel del livello superiore sono mostrati come di consueto. In questa modalità la fusione si ottiene solo regolando l&apos;opacità.</translation>
        </message>
        <message>
            <source>Dissolve</source>
            <translation>Dissolvi</translation>
        </message>
        <message>
            <source>Dissolve_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dissolvi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agisce quando l&apos;opacità è inferiore al 100%. Riducendo l&apos;opacità si nascondono a caso pixel del livello superiore e al loro posto compaiono quelli del livello inferiore.</translation>
        </message>
        <message>
            <source>Darken</source>
            <translation>Scurisci</translation>
        </message>
        <message>
            <source>Darken_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scurisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità il livello superiore appare più scuro di quello inferiore. I pixel scuri del livello superiore restano invariati, il bianco diventa trasparente.</translation>
        </message>
        <message>
            <source>Multiply</source>
            <translation>Moltiplica</translation>
        </message>
        <message>
            <source>Multiply_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Moltiplica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello superiore scurisce quello inferiore. I colori si combinano in modo da diventare più densi. L&apos;immagine si scurisce. Il bianco diventa trasparente.</translation>
        </message>
        <message>
            <source>Color Burn</source>
            <translation>Brucia colore</translation>
        </message>
        <message>
            <source>ColorBurn_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brucia colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità il contrasto aumenta fondendo i pixel più scuri del livello inferiore con il colore del livello superiore. I pixel bianchi del livello diventano trasparenti. Le ombre sono più intense che in Moltiplica.</translation>
        </message>
        <message>
            <source>Linear Burn</source>
            <translation>Brucia lineare</translation>
        </message>
        <message>
            <source>LinearBurn_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brucia lineare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Funziona come &lt;b&gt;Brucia colore&lt;/b&gt; con un effetto più morbido.</translation>
        </message>
        <message>
            <source>Darker Color</source>
            <translation>Colore più scuro</translation>
        </message>
        <message>
            <source>DarkerColor_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore più scuro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Confronta i pixel dei livelli superiore e inferiore e mostra quelli più scuri.</translation>
        </message>
        <message>
            <source>Lighten</source>
            <translation>Schiarisci</translation>
        </message>
        <message>
            <source>Lighten_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Schiarisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità le aree più chiare del livello superiore sostituiscono quelle più scure del livello inferiore. I pixel chiari del livello superiore restano invariati, quelli neri diventano trasparenti.</translation>
        </message>
        <message>
            <source>Screen</source>
            <translation>Scolora</translation>
        </message>
        <message>
            <source>Screen_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scolora&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello superiore schiarisce quello inferiore in base alla sua luminosità. Il nero del livello superiore diventa trasparente.</translation>
        </message>
        <message>
            <source>Color Dodge</source>
            <translation>Colore scherma</translation>
        </message>
        <message>
            <source>ColorDodge_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore scherma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità l&apos;immagine del livello inferiore viene schiarita riducendo il contrasto in base al colore del livello superiore. Il nero del livello superiore diventa trasparente. L&apos;effetto sulle aree chiare è ancora più forte che in Scolora.</translation>
        </message>
        <message>
            <source>Linear Dodge</source>
            <translation>Scherma lineare</translation>
        </message>
        <message>
            <source>LinearDodge_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scherma lineare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Funziona come Colore scherma con un effetto minore.</translation>
        </message>
        <message>
            <source>Lighter Color</source>
            <translation>Colore più chiaro</translation>
        </message>
        <message>
            <source>LighterColor_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore più chiaro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Confronta i pixel dei livelli superiore e inferiore e mostra quelli più chiari.</translation>
        </message>
        <message>
            <source>Overlay</source>
            <translation>Sovrapponi</translation>
        </message>
        <message>
            <source>Overlay_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sovrapponi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questa modalità combina gli effetti di Moltiplica e Scolora, fondendo il livello superiore con quello inferiore. Il risultato dipende dalla luminosità dei pixel dei livelli: se i pixel del livello inferiore sono più scuri di quelli del superiore, l&apos;immagine si scurisce (Moltiplica); se sono più chiari, si schiarisce (Scolora).</translation>
        </message>
        <message>
            <source>Soft Light</source>
            <translation>Luce soffusa</translation>
        </message>
        <message>
            <source>SoftLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce soffusa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;immagine viene schiarita in base alla luminosità del livello superiore. Se i pixel del livello superiore sono più chiari del grigio neutro (50%), l&apos;immagine si schiarisce; se sono più scuri, il livello inferiore si scurisce. Se il livello superiore è grigio neutro (esattamente 50%), non c&apos;è alcun effetto.</translation>
        </message>
        <message>
            <source>Hard Light</source>
            <translation>Luce intensa</translation>
        </message>
        <message>
            <source>HardLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce intensa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Come nella modalità precedente, l&apos;immagine si scurisce (Moltiplica) dove i pixel del livello superiore sono più scuri del grigio neutro e si schiarisce (Scolora) dove sono più chiari. Il contrasto dei colori è maggiore che in Luce soffusa. Se il livello superiore è grigio neutro (esattamente 50%), non c&apos;è alcun effetto.</translation>
        </message>
        <message>
            <source>Linear Light</source>
            <translation>Luce lineare</translation>
        </message>
        <message>
            <source>LinearLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce lineare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se il colore del pixel del livello superiore è più chiaro del grigio al 50%, l&apos;immagine si schiarisce per l&apos;aumento della luminosità. Se è più scuro del grigio al 50%, l&apos;immagine si scurisce per la riduzione della luminosità. Se il livello superiore è grigio al 50%, non c&apos;è alcun effetto.</translation>
        </message>
        <message>
            <source>Vivid Light</source>
            <translation>Luce vivida</translation>
        </message>
        <message>
            <source>VividLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce vivida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se il colore del pixel del livello superiore è più scuro del grigio al 50%, l&apos;immagine si scurisce per l&apos;aumento del contrasto. Se è più chiaro del grigio al 50%, l&apos;immagine si schiarisce per la riduzione del contrasto. Se il livello superiore è grigio al 50%, non c&apos;è alcun effetto.</translation>
        </message>
        <message>
            <source>Pin Light</source>
            <translation>Luce puntiforme</translation>
        </message>
        <message>
            <source>PinLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce puntiforme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se il colore del pixel del livello superiore è più chiaro del grigio al 50%, i pixel più scuri del livello inferiore vengono sostituiti e quelli più chiari restano invariati. Se è più scuro del grigio al 50%, vengono sostituiti i pixel più chiari del livello inferiore e quelli più scuri restano invariati. La modalità si presta a effetti speciali.</translation>
        </message>
        <message>
            <source>Hard Mix</source>
            <translation>Miscela dura</translation>
        </message>
        <message>
            <source>HardMix_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miscela dura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il colore del pixel risultante si ottiene sommando i valori di colore dei pixel. Se la somma di un canale è 255 o più, riceve il valore 255, altrimenti 0. Per tutti i pixel fusi, quindi, i valori di rosso, verde e blu sono 0 o 255. I colori vengono sostituiti da rosso, verde, blu, ciano, magenta, giallo, bianco o nero puri, con un effetto di posterizzazione.</translation>
        </message>
        <message>
            <source>Difference</source>
            <translation>Differenza</translation>
        </message>
        <message>
            <source>Difference_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Differenza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questa modalità mostra la differenza tonale tra il contenuto di due livelli. I colori vengono invertiti in base alla luminosità dei pixel dei livelli superiore e inferiore. Se il livello superiore è bianco, i colori del livello inferiore vengono invertiti; se è nero, non cambia nulla.</translation>
        </message>
        <message>
            <source>Exclusion</source>
            <translation>Esclusione</translation>
        </message>
        <message>
            <source>Exclusion_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esclusione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Come nella modalità precedente, l&apos;inversione del colore dipende dalla luminosità dei pixel dei livelli superiore e inferiore. I pixel di colori intermedi appaiono grigi e il contrasto si riduce. La fusione con il bianco inverte i colori del livello inferiore; quella con il nero non ha effetto.</translation>
        </message>
        <message>
            <source>Subtract</source>
            <translation>Sottrai</translation>
        </message>
        <message>
            <source>Subtract_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sottrai&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità il colore finale del pixel è dato dalla differenza tra i valori di colore dei pixel dei livelli. Se il risultato della sottrazione è negativo, il pixel diventa nero.</translation>
        </message>
        <message>
            <source>Divide</source>
            <translation>Dividi</translation>
        </message>
        <message>
            <source>Divide_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dividi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il colore risultante si ottiene dividendo i valori di colore dei pixel inferiori per quelli dei pixel superiori. Applicando a un&apos;immagine la sua copia, diventa completamente bianca.</translation>
        </message>
        <message>
            <source>Hue</source>
            <translation>Tonalità</translation>
        </message>
        <message>
            <source>Hue_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tonalità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità i pixel risultanti prendono luminosità e saturazione dal livello inferiore e la tonalità dal livello superiore.</translation>
        </message>
        <message>
            <source>Saturation</source>
            <translation>Saturazione</translation>
        </message>
        <message>
            <source>Saturation_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Saturazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità i pixel risultanti prendono luminosità e tonalità dal livello inferiore e la saturazione dal livello superiore.</translation>
        </message>
        <message>
            <source>Color</source>
            <translation>Colore</translation>
        </message>
        <message>
            <source>Color_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità i pixel risultanti mantengono la luminosità del livello inferiore e prendono tonalità e saturazione dai pixel del livello superiore. Questa modalità si presta al viraggio delle immagini.</translation>
        </message>
        <message>
            <source>Luminosity</source>
            <translation>Luminosità</translation>
        </message>
        <message>
            <source>Luminosity_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminosità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità i pixel risultanti prendono tonalità e saturazione dal livello inferiore e la luminosità dal livello superiore.</translation>
        </message>
        <message>
            <source>Linear Height</source>
            <translation>Altezza lineare</translation>
        </message>
        <message>
            <source>Height</source>
            <translation>Altezza</translation>
        </message>
    </context>
</TS>
