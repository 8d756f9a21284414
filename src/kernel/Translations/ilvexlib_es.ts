<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
    <context>
        <name>Combiners</name>
        <message>
            <source>Pass Through</source>
            <translation>Pasar a través</translation>
        </message>
        <message>
            <source>PassThrough_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pasar a través&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo puede elegirse para un grupo de capas. Si se elige &lt;b&gt;Pasar a través&lt;/b&gt; en la lista de modos de fusión, las capas del grupo interactúan entre sí y con las capas inferiores de la forma habitual, como si no estuvieran agrupadas.</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>Normal_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;No hay interacción entre la capa activa y la inferior: todos los píxeles de la capa superior se muestran como siempre. En este modo solo se puede fusionar ajustando la opacidad.</translation>
        </message>
        <message>
            <source>Dissolve</source>
            <translation>Disolver</translation>
        </message>
        <message>
            <source>Dissolve_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Disolver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Actúa cuando la opacidad es inferior al 100 %. Al bajar la opacidad se ocultan al azar píxeles de la capa superior y en su lugar aparecen los de la capa inferior.</translation>
        </message>
        <message>
            <source>Darken</source>
            <translation>Oscurecer</translation>
        </message>
        <message>
            <source>Darken_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Oscurecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo la capa superior parece más oscura que la inferior. Los píxeles oscuros de la capa superior no cambian y el blanco se vuelve transparente.</translation>
        </message>
        <message>
            <source>Multiply</source>
            <translation>Multiplicar</translation>
        </message>
        <message>
            <source>Multiply_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Multiplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La capa superior oscurece la inferior. Los colores se combinan de forma que se vuelven más densos. La imagen se oscurece. El blanco se vuelve transparente.</translation>
        </message>
        <message>
            <source>Color Burn</source>
            <translation>Subexponer color</translation>
        </message>
        <message>
            <source>ColorBurn_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subexponer color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo el contraste aumenta al fusionar los píxeles más oscuros de la capa inferior con el color de la capa superior. Los píxeles blancos de la capa se vuelven transparentes. Las sombras son más intensas que en Multiplicar.</translation>
        </message>
        <message>
            <source>Linear Burn</source>
            <translation>Subexposición lineal</translation>
        </message>
        <message>
            <source>LinearBurn_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subexposición lineal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Funciona como &lt;b&gt;Subexponer color&lt;/b&gt; con un efecto más suave.</translation>
        </message>
        <message>
            <source>Darker Color</source>
            <translation>Color más oscuro</translation>
        </message>
        <message>
            <source>DarkerColor_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color más oscuro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compara los píxeles de las capas superior e inferior y muestra los más oscuros.</translation>
        </message>
        <message>
            <source>Lighten</source>
            <translation>Aclarar</translation>
        </message>
        <message>
            <source>Lighten_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aclarar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo las zonas claras de la capa superior sustituyen a las más oscuras de la capa inferior. Los píxeles claros de la capa superior no cambian y los negros se vuelven transparentes.</translation>
        </message>
        <message>
            <source>Screen</source>
            <translation>Trama</translation>
        </message>
        <message>
            <source>Screen_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trama&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La capa superior aclara la inferior según su luminosidad. El negro de la capa superior se vuelve transparente.</translation>
        </message>
        <message>
            <source>Color Dodge</source>
            <translation>Sobreexponer color</translation>
        </message>
        <message>
            <source>ColorDodge_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sobreexponer color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo la imagen de la capa inferior se aclara reduciendo el contraste según el color de la capa superior. El negro de la capa superior se vuelve transparente. El efecto en las zonas claras es aún más fuerte que en Trama.</translation>
        </message>
        <message>
            <source>Linear Dodge</source>
            <translation>Sobreexposición lineal</translation>
        </message>
        <message>
            <source>LinearDodge_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sobreexposición lineal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Funciona como Sobreexponer color con menos efecto.</translation>
        </message>
        <message>
            <source>Lighter Color</source>
            <translation>Color más claro</translation>
        </message>
        <message>
            <source>LighterColor_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color más claro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compara los píxeles de las capas superior e inferior y muestra los más claros.</translation>
        </message>
        <message>
            <source>Overlay</source>
            <translation>Superponer</translation>
        </message>
        <message>
            <source>Overlay_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Superponer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo combina los efectos de Multiplicar y Trama al fusionar la capa superior con la inferior. El resultado depende de la luminosidad de los píxeles de las capas: si los píxeles de la capa inferior son más oscuros que los de la superior, la imagen se oscurece (Multiplicar); si son más claros, se aclara (Trama).</translation>
        </message>
        <message>
            <source>Soft Light</source>
            <translation>Luz suave</translation>
        </message>
        <message>
            <source>SoftLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz suave&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La imagen se aclara según la luminosidad de la capa superior. Si los píxeles de la capa superior son más claros que el gris neutro (50 %), la imagen se aclara; si son más oscuros, la capa inferior se oscurece. Si la capa superior es gris neutro (exactamente 50 %), no hay efecto.</translation>
        </message>
        <message>
            <source>Hard Light</source>
            <translation>Luz fuerte</translation>
        </message>
        <message>
            <source>HardLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz fuerte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como en el modo anterior, la imagen se oscurece (Multiplicar) donde los píxeles de la capa superior son más oscuros que el gris neutro y se aclara (Trama) donde son más claros. El contraste de los colores es mayor que en Luz suave. Si la capa superior es gris neutro (exactamente 50 %), no hay efecto.</translation>
        </message>
        <message>
            <source>Linear Light</source>
            <translation>Luz lineal</translation>
        </message>
        <message>
            <source>LinearLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz lineal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si el color del píxel de la capa superior es más claro que un gris al 50 %, la imagen se aclara al aumentar el brillo. Si es más oscuro que un gris al 50 %, la imagen se oscurece al reducir el brillo. Si la capa superior es gris al 50 %, no hay efecto.</translation>
        </message>
        <message>
            <source>Vivid Light</source>
            <translation>Luz intensa</translation>
        </message>
        <message>
            <source>VividLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz intensa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si el color del píxel de la capa superior es más oscuro que un gris al 50 %, la imagen se oscurece al aumentar el contraste. Si es más claro que un gris al 50 %, la imagen se aclara al reducir el contraste. Si la capa superior es gris al 50 %, no hay efecto.</translation>
        </message>
        <message>
            <source>Pin Light</source>
            <translation>Luz focal</translation>
        </message>
        <message>
            <source>PinLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz focal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si el color del píxel de la capa superior es más claro que un gris al 50 %, se sustituyen los píxeles más oscuros de la capa inferior y los más claros no cambian. Si es más oscuro que un gris al 50 %, se sustituyen los píxeles más claros de la capa inferior y los más oscuros no cambian. El modo sirve para efectos especiales.</translation>
        </message>
        <message>
            <source>Hard Mix</source>
            <translation>Mezcla definida</translation>
        </message>
        <message>
            <source>HardMix_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mezcla definida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El color del píxel resultante se obtiene sumando los valores de color de los píxeles. Si la suma de un canal es 255 o más, recibe el valor 255; si no, 0. Así, en todos los píxeles fusionados los valores de rojo, verde y azul son 0 o 255. Los colores se sustituyen por rojo, verde, azul, cian, magenta, amarillo, blanco o negro puros, con un efecto de posterización.</translation>
        </message>
        <message>
            <source>Difference</source>
            <translation>Diferencia</translation>
        </message>
        <message>
            <source>Difference_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Diferencia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo muestra la diferencia tonal entre el contenido de dos capas. Los colores se invierten según la luminosidad de los píxeles de las capas superior e inferior. Si la capa superior es blanca, los colores de la inferior se invierten; si es negra, no hay cambio.</translation>
        </message>
        <message>
            <source>Exclusion</source>
            <translation>Exclusión</translation>
        </message>
        <message>
            <source>Exclusion_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exclusión&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como en el modo anterior, la inversión del color depende de la luminosidad de los píxeles de las capas superior e inferior. Los píxeles de colores intermedios se muestran en gris, lo que reduce el contraste. Fusionar con blanco invierte los colores de la capa inferior; fusionar con negro no tiene efecto.</translation>
        </message>
        <message>
            <source>Subtract</source>
            <translation>Restar</translation>
        </message>
        <message>
            <source>Subtract_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo el color final del píxel es la diferencia entre los valores de color de los píxeles de las capas. Si el resultado de la resta es negativo, el píxel se vuelve negro.</translation>
        </message>
        <message>
            <source>Divide</source>
            <translation>Dividir</translation>
        </message>
        <message>
            <source>Divide_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dividir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El color resultante se obtiene dividiendo los valores de color de los píxeles inferiores entre los de los píxeles superiores. Si se aplica a una imagen su propia copia, queda completamente blanca.</translation>
        </message>
        <message>
            <source>Hue</source>
            <translation>Tono</translation>
        </message>
        <message>
            <source>Hue_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tono&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo los píxeles resultantes toman la luminosidad y la saturación de la capa inferior y el tono de la capa superior.</translation>
        </message>
        <message>
            <source>Saturation</source>
            <translation>Saturación</translation>
        </message>
        <message>
            <source>Saturation_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Saturación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo los píxeles resultantes toman la luminosidad y el tono de la capa inferior y la saturación de la capa superior.</translation>
        </message>
        <message>
            <source>Color</source>
            <translation>Color</translation>
        </message>
        <message>
            <source>Color_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo los píxeles resultantes conservan la luminosidad de la capa inferior y toman el tono y la saturación de los píxeles de la capa superior. Este modo sirve para virar imágenes.</translation>
        </message>
        <message>
            <source>Luminosity</source>
            <translation>Luminosidad</translation>
        </message>
        <message>
            <source>Luminosity_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminosidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo los píxeles resultantes toman el tono y la saturación de la capa inferior y la luminosidad de la capa superior.</translation>
        </message>
        <message>
            <source>Linear Height</source>
            <translation>Altura lineal</translation>
        </message>
        <message>
            <source>Height</source>
            <translation>Altura</translation>
        </message>
    </context>
</TS>
