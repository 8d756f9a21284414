<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT">
    <context>
        <name>Combiners</name>
        <message>
            <source>Pass Through</source>
            <translation>Atravessar</translation>
        </message>
        <message>
            <source>PassThrough_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Atravessar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo pode ser escolhido para um grupo de camadas. Se escolher &lt;b&gt;Atravessar&lt;/b&gt; na lista de modos de mistura, as camadas do grupo interagem entre si e com as camadas inferiores da forma habitual, como se não estivessem agrupadas.</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>Normal</translation>
        </message>
        <message>
            <source>Normal_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Não há interação entre a camada ativa e a inferior: todos os píxeis da camada superior são mostrados como habitualmente. Neste modo, a mistura só se obtém ajustando a opacidade.</translation>
        </message>
        <message>
            <source>Dissolve</source>
            <translation>Dissolver</translation>
        </message>
        <message>
            <source>Dissolve_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dissolver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Atua quando a opacidade é inferior a 100%. Reduzir a opacidade oculta aleatoriamente píxeis da camada superior e, no seu lugar, surgem os píxeis da camada inferior.</translation>
        </message>
        <message>
            <source>Darken</source>
            <translation>Escurecer</translation>
        </message>
        <message>
            <source>Darken_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Escurecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, a camada superior parece mais escura do que a inferior. Os píxeis escuros da camada superior mantêm-se e o branco torna-se transparente.</translation>
        </message>
        <message>
            <source>Multiply</source>
            <translation>Multiplicar</translation>
        </message>
        <message>
            <source>Multiply_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Multiplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A camada superior escurece a inferior. As cores combinam-se de modo a ficarem mais densas. A imagem escurece. O branco torna-se transparente.</translation>
        </message>
        <message>
            <source>Color Burn</source>
            <translation>Queimar cor</translation>
        </message>
        <message>
            <source>ColorBurn_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Queimar cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, o contraste aumenta ao misturar os píxeis mais escuros da camada inferior com a cor da camada superior. Os píxeis brancos da camada tornam-se transparentes. As sombras são mais intensas do que em Multiplicar.</translation>
        </message>
        <message>
            <source>Linear Burn</source>
            <translation>Queimar linear</translation>
        </message>
        <message>
            <source>LinearBurn_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Queimar linear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Funciona como &lt;b&gt;Queimar cor&lt;/b&gt;, com um efeito mais suave.</translation>
        </message>
        <message>
            <source>Darker Color</source>
            <translation>Cor mais escura</translation>
        </message>
        <message>
            <source>DarkerColor_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor mais escura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compara os píxeis das camadas superior e inferior e mostra os mais escuros.</translation>
        </message>
        <message>
            <source>Lighten</source>
            <translation>Clarear</translation>
        </message>
        <message>
            <source>Lighten_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Clarear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, as áreas mais claras da camada superior substituem as áreas mais escuras da camada inferior. Os píxeis claros da camada superior mantêm-se e os píxeis pretos tornam-se transparentes.</translation>
        </message>
        <message>
            <source>Screen</source>
            <translation>Ecrã</translation>
        </message>
        <message>
            <source>Screen_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ecrã&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A camada superior clareia a inferior consoante a sua luminosidade. O preto da camada superior torna-se transparente.</translation>
        </message>
        <message>
            <source>Color Dodge</source>
            <translation>Subexposição de cor</translation>
        </message>
        <message>
            <source>ColorDodge_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subexposição de cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, a imagem da camada inferior é clareada reduzindo o contraste consoante a cor da camada superior. O preto da camada superior torna-se transparente. O efeito nas áreas claras é ainda mais forte do que em Ecrã.</translation>
        </message>
        <message>
            <source>Linear Dodge</source>
            <translation>Subexposição linear</translation>
        </message>
        <message>
            <source>LinearDodge_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subexposição linear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Funciona como Subexposição de cor, com menos efeito.</translation>
        </message>
        <message>
            <source>Lighter Color</source>
            <translation>Cor mais clara</translation>
        </message>
        <message>
            <source>LighterColor_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor mais clara&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compara os píxeis das camadas superior e inferior e mostra os mais claros.</translation>
        </message>
        <message>
            <source>Overlay</source>
            <translation>Sobrepor</translation>
        </message>
        <message>
            <source>Overlay_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sobrepor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo combina os efeitos de Multiplicar e Ecrã, misturando a camada superior com a inferior. O resultado depende da luminosidade dos píxeis das camadas: se os píxeis da camada inferior forem mais escuros do que os da superior, a imagem escurece (Multiplicar); se forem mais claros, clareia (Ecrã).</translation>
        </message>
        <message>
            <source>Soft Light</source>
            <translation>Luz suave</translation>
        </message>
        <message>
            <source>SoftLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz suave&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A imagem é clareada consoante a luminosidade da camada superior. Se os píxeis da camada superior forem mais claros do que o cinzento neutro (50%), a imagem clareia; se forem mais escuros, a camada inferior escurece. Se a camada superior for cinzento neutro (exatamente 50%), não há efeito.</translation>
        </message>
        <message>
            <source>Hard Light</source>
            <translation>Luz forte</translation>
        </message>
        <message>
            <source>HardLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz forte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Tal como no modo anterior, a imagem escurece (Multiplicar) onde os píxeis da camada superior são mais escuros do que o cinzento neutro e clareia (Ecrã) onde são mais claros. O contraste das cores é maior do que em Luz suave. Se a camada superior for cinzento neutro (exatamente 50%), não há efeito.</translation>
        </message>
        <message>
            <source>Linear Light</source>
            <translation>Luz linear</translation>
        </message>
        <message>
            <source>LinearLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz linear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se a cor do píxel da camada superior for mais clara do que um cinzento a 50%, a imagem clareia pelo aumento do brilho. Se for mais escura do que um cinzento a 50%, a imagem escurece pela diminuição do brilho. Se a camada superior for cinzento a 50%, não há efeito.</translation>
        </message>
        <message>
            <source>Vivid Light</source>
            <translation>Luz viva</translation>
        </message>
        <message>
            <source>VividLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz viva&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se a cor do píxel da camada superior for mais escura do que um cinzento a 50%, a imagem escurece pelo aumento do contraste. Se for mais clara do que um cinzento a 50%, a imagem clareia pela diminuição do contraste. Se a camada superior for cinzento a 50%, não há efeito.</translation>
        </message>
        <message>
            <source>Pin Light</source>
            <translation>Luz pontual</translation>
        </message>
        <message>
            <source>PinLight_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz pontual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se a cor do píxel da camada superior for mais clara do que um cinzento a 50%, os píxeis mais escuros da camada inferior são substituídos e os mais claros mantêm-se. Se for mais escura do que um cinzento a 50%, os píxeis mais claros da camada inferior são substituídos e os mais escuros mantêm-se. O modo serve para efeitos especiais.</translation>
        </message>
        <message>
            <source>Hard Mix</source>
            <translation>Mistura forte</translation>
        </message>
        <message>
            <source>HardMix_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mistura forte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A cor do píxel resultante obtém-se somando os valores de cor dos píxeis. Se a soma de um canal for 255 ou mais, recebe o valor 255; caso contrário, 0. Assim, em todos os píxeis misturados, os valores de vermelho, verde e azul são 0 ou 255. As cores são substituídas por vermelho, verde, azul, ciano, magenta, amarelo, branco ou preto puros, criando um efeito de posterização.</translation>
        </message>
        <message>
            <source>Difference</source>
            <translation>Diferença</translation>
        </message>
        <message>
            <source>Difference_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Diferença&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Este modo mostra a diferença tonal entre o conteúdo de duas camadas. As cores são invertidas consoante a luminosidade dos píxeis das camadas superior e inferior. Se a camada superior for branca, as cores da camada inferior são invertidas; se for preta, nada muda.</translation>
        </message>
        <message>
            <source>Exclusion</source>
            <translation>Exclusão</translation>
        </message>
        <message>
            <source>Exclusion_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exclusão&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Tal como no modo anterior, a inversão da cor depende da luminosidade dos píxeis das camadas superior e inferior. Os píxeis de cores intermédias surgem em cinzento, o que reduz o contraste. Misturar com branco inverte as cores da camada inferior; misturar com preto não tem efeito.</translation>
        </message>
        <message>
            <source>Subtract</source>
            <translation>Subtrair</translation>
        </message>
        <message>
            <source>Subtract_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtrair&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, a cor final do píxel é a diferença entre os valores de cor dos píxeis das camadas. Se o resultado da subtração for negativo, o píxel fica preto.</translation>
        </message>
        <message>
            <source>Divide</source>
            <translation>Dividir</translation>
        </message>
        <message>
            <source>Divide_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dividir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A cor resultante obtém-se dividindo os valores de cor dos píxeis inferiores pelos valores de cor dos píxeis superiores. Se aplicar a uma imagem a sua cópia, ela fica totalmente branca.</translation>
        </message>
        <message>
            <source>Hue</source>
            <translation>Matiz</translation>
        </message>
        <message>
            <source>Hue_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Matiz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, os píxeis resultantes têm o brilho e a saturação da camada inferior e o matiz da camada superior.</translation>
        </message>
        <message>
            <source>Saturation</source>
            <translation>Saturação</translation>
        </message>
        <message>
            <source>Saturation_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Saturação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, os píxeis resultantes têm o brilho e o matiz da camada inferior e a saturação da camada superior.</translation>
        </message>
        <message>
            <source>Color</source>
            <translation>Cor</translation>
        </message>
        <message>
            <source>Color_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, os píxeis resultantes têm o brilho da camada inferior e o matiz e a saturação dos píxeis da camada superior. Este modo serve para tonalizar imagens.</translation>
        </message>
        <message>
            <source>Luminosity</source>
            <translation>Luminosidade</translation>
        </message>
        <message>
            <source>Luminosity_HINT</source>
            <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminosidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo, os píxeis resultantes têm o matiz e a saturação da camada inferior e o brilho da camada superior.</translation>
        </message>
        <message>
            <source>Linear Height</source>
            <translation>Altura linear</translation>
        </message>
        <message>
            <source>Height</source>
            <translation>Altura</translation>
        </message>
    </context>
</TS>
