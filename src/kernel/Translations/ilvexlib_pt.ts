<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT">
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Opções de correção de cor automática</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algoritmos</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Melhorar contraste monocromático</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Melhorar contraste por canal</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Cores de destino e recorte</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Recorte de sombras</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Recorte de realces</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Guardar como predefinição</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Repor predefinições</translation>
    </message>
</context>
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Tingir</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Brilho</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Modo spline</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Modo lápis</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Sample in image to set black point</source>
        <translation>Recolher amostra na imagem para definir o ponto negro</translation>
    </message>
    <message>
        <source>Sample in image to set gray point</source>
        <translation>Recolher amostra na imagem para definir o ponto cinzento</translation>
    </message>
    <message>
        <source>Sample in image to set white point</source>
        <translation>Recolher amostra na imagem para definir o ponto branco</translation>
    </message>
    <message>
        <source>Sample in image to add curve point</source>
        <translation>Recolher amostra na imagem para adicionar um ponto à curva</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opções...</translation>
    </message>
</context>
<context>
    <name>Adj_ExposureUIClass</name>
    <message>
        <source>Exposure</source>
        <translation>Exposição</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Desvio</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Gama</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>HueColorize</source>
        <translation>Matiz</translation>
    </message>
    <message>
        <source>SaturationColorize</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>LighnessColorize</source>
        <translation>Luminosidade</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Matiz</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosidade</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Colorizar</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Todas</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Vermelhos</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Amarelos</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdes</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cianos</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Azuis</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturationUIClass</name>
    <message>
        <source>Colorize</source>
        <translation>Colorizar</translation>
    </message>
</context>
<context>
    <name>Adj_LUTedit_UIClass</name>
    <message>
        <source>LUT Editor</source>
        <translation>Editor de LUT</translation>
    </message>
    <message>
        <source>1D LUT</source>
        <translation>LUT 1D</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>LUT 3D</translation>
    </message>
    <message>
        <source>Text data</source>
        <translation>Dados de texto</translation>
    </message>
    <message>
        <source>Luminance correction of current node</source>
        <translation>Correção de luminância do nó atual</translation>
    </message>
    <message>
        <source>0,0</source>
        <translation>0,0</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comentários</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Direitos de autor</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>Criado por</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Nome do ficheiro:</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>All channels</source>
        <translation>Todos os canais</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Clear state by setting linear data</source>
        <translation>Limpar o estado com dados lineares</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Restore of initial state</source>
        <translation>Restaurar o estado inicial</translation>
    </message>
    <message>
        <source>Color Model</source>
        <translation>Modelo de cor</translation>
    </message>
    <message>
        <source>Node Grid Size</source>
        <translation>Tamanho da grelha de nós</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Desmarcar</translation>
    </message>
    <message>
        <source>Deselect all grid nodes</source>
        <translation>Desmarcar todos os nós da grelha</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Select all grid nodes</source>
        <translation>Selecionar todos os nós da grelha</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Método</translation>
    </message>
    <message>
        <source>Interpolation method</source>
        <translation>Método de interpolação</translation>
    </message>
    <message>
        <source>Trilinear</source>
        <translation>Trilinear</translation>
    </message>
    <message>
        <source>Tetrahedral</source>
        <translation>Tetraédrico</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Nível</translation>
    </message>
    <message>
        <source>0x0</source>
        <translation>0x0</translation>
    </message>
    <message>
        <source>Sizes</source>
        <translation>Tamanhos</translation>
    </message>
    <message>
        <source>Write to file</source>
        <translation>Gravar em ficheiro</translation>
    </message>
    <message>
        <source>Make Hald Image and write to file</source>
        <translation>Criar imagem Hald e gravar em ficheiro</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualidade</translation>
    </message>
    <message>
        <source>1D:</source>
        <translation>1D:</translation>
    </message>
    <message>
        <source>Curve table size</source>
        <translation>Tamanho da tabela da curva</translation>
    </message>
    <message>
        <source>3D:</source>
        <translation>3D:</translation>
    </message>
    <message>
        <source>Cube dimension</source>
        <translation>Dimensão do cubo</translation>
    </message>
    <message>
        <source>RGB (0,0,0)</source>
        <translation>RGB (0,0,0)</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>Exportar LUT</translation>
    </message>
    <message>
        <source>Export LUT to specified file</source>
        <translation>Exportar a LUT para o ficheiro indicado</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Exit without saving</source>
        <translation>Sair sem guardar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Exit with saving to preset</source>
        <translation>Sair e guardar na predefinição</translation>
    </message>
    <message>
        <source>No data to save</source>
        <translation>Não há dados a guardar</translation>
    </message>
    <message>
        <source>Preset name not specified</source>
        <translation>Nome da predefinição não indicado</translation>
    </message>
    <message>
        <source>File name not specified</source>
        <translation>Nome do ficheiro não indicado</translation>
    </message>
    <message>
        <source>Invalid preset name</source>
        <translation>Nome de predefinição inválido</translation>
    </message>
    <message>
        <source>Overwrite preset?</source>
        <translation>Substituir a predefinição?</translation>
    </message>
    <message>
        <source>Error during saving of file</source>
        <translation>Erro ao guardar o ficheiro</translation>
    </message>
    <message>
        <source>Save to Hald image</source>
        <translation>Guardar em imagem Hald</translation>
    </message>
    <message>
        <source>Error: cube size is not the square of hald-level</source>
        <translation>Erro: o tamanho do cubo não é o quadrado do nível Hald</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation>Níveis</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Níveis de entrada</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Níveis de saída</translation>
    </message>
    <message>
        <source>Sample in image to set white point</source>
        <translation>Recolher amostra na imagem para definir o ponto branco</translation>
    </message>
    <message>
        <source>Sample in image to set gray point</source>
        <translation>Recolher amostra na imagem para definir o ponto cinzento</translation>
    </message>
    <message>
        <source>Sample in image to set black point</source>
        <translation>Recolher amostra na imagem para definir o ponto negro</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opções...</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Posterize</source>
        <translation>Posterizar</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Níveis</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Limiar</translation>
    </message>
</context>
<context>
    <name>Adj_VibranceSaturationUIClass</name>
    <message>
        <source>Vibrance</source>
        <translation>Vibração</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
</context>
<context>
    <name>Adjustment_LUT3D</name>
    <message>
        <source>3D LUTs</source>
        <translation>LUTs 3D</translation>
    </message>
    <message>
        <source>Hald images</source>
        <translation>Imagens Hald</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>HueSaturation</source>
        <translation>Matiz/Saturação</translation>
    </message>
    <message>
        <source>ColorBalance</source>
        <translation>Equilíbrio de cor</translation>
    </message>
    <message>
        <source>PhotoFilter</source>
        <translation>Filtro fotográfico</translation>
    </message>
    <message>
        <source>GradientMapSolid</source>
        <translation>Mapa de gradiente</translation>
    </message>
    <message>
        <source>GradientMapNoise</source>
        <translation>Mapa de gradiente de ruído</translation>
    </message>
    <message>
        <source>SelectiveColor</source>
        <translation>Cor seletiva</translation>
    </message>
    <message>
        <source>Levels_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Níveis&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Define o ponto negro, o ponto branco e a gama dos meios-tons da imagem ou de um canal, com um intervalo de saída abaixo.</translation>
    </message>
    <message>
        <source>Curves_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Curvas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Remapeia os tons através de uma curva de até dezasseis pontos, para o composto ou para cada canal.</translation>
    </message>
    <message>
        <source>Brightness/Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brilho/Contraste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Torna a imagem mais clara ou mais escura e afasta ou aproxima os seus tons do meio.</translation>
    </message>
    <message>
        <source>Vibrance/Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vibração/Saturação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A vibração aumenta a saturação das cores baças mais do que a das cores fortes; a saturação altera todas as cores por igual.</translation>
    </message>
    <message>
        <source>HueSaturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Matiz/Saturação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desloca a matiz e altera a saturação e a luminosidade de todas as cores ou de uma gama de cores, ou coloriza a imagem.</translation>
    </message>
    <message>
        <source>ColorBalance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Equilíbrio de cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desloca as cores das sombras, meios-tons e realces para ciano ou vermelho, magenta ou verde, amarelo ou azul.</translation>
    </message>
    <message>
        <source>Invert_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Inverter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Substitui cada valor de canal pelo seu oposto, como num negativo fotográfico.</translation>
    </message>
    <message>
        <source>Threshold_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Limiar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Converte a imagem em preto e branco puros: os píxeis mais claros do que o nível ficam brancos, os outros pretos.</translation>
    </message>
    <message>
        <source>Posterize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Posterizar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Reduz cada canal ao número indicado de níveis tonais.</translation>
    </message>
    <message>
        <source>Black&amp;&amp;White_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preto e branco&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Converte a imagem em cinzento com um peso próprio para vermelhos, amarelos, verdes, cianos, azuis e magentas, opcionalmente tingida.</translation>
    </message>
    <message>
        <source>PhotoFilter_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Filtro fotográfico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Coloca um filtro colorido sobre a imagem, como um filtro à frente da objetiva, preservando opcionalmente a luminosidade.</translation>
    </message>
    <message>
        <source>GradientMapSolid_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mapa de gradiente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mapeia a luminosidade da imagem nas cores de um gradiente.</translation>
    </message>
    <message>
        <source>GradientMapNoise_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mapa de gradiente de ruído&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mapeia a luminosidade da imagem num gradiente aleatório de cores dentro dos intervalos escolhidos.</translation>
    </message>
    <message>
        <source>SelectiveColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor seletiva&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Altera a quantidade de ciano, magenta, amarelo e preto numa gama de cores sem mexer nas outras.</translation>
    </message>
    <message>
        <source>3DLUT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;LUT 3D&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Procura cada cor numa tabela de cores tridimensional carregada de um ficheiro .cube ou .3dl.</translation>
    </message>
    <message>
        <source>Exposure_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exposição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Altera a exposição em stops, o desvio do preto e a gama, como se a imagem tivesse sido captada com mais ou menos luz.</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Níveis</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Brilho/Contraste</translation>
    </message>
    <message>
        <source>Vibrance/Saturation</source>
        <translation>Vibração/Saturação</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverter</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Limiar</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizar</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Preto e branco</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>LUT 3D</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposição</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Cannot create folder</source>
        <translation>Não é possível criar a pasta</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Predefinições</translation>
    </message>
</context>
<context>
    <name>ColorBalance</name>
    <message>
        <source>Cyan Red</source>
        <translation>Ciano - Vermelho</translation>
    </message>
    <message>
        <source>Magenta Green</source>
        <translation>Magenta - Verde</translation>
    </message>
    <message>
        <source>Yellow Blue</source>
        <translation>Amarelo - Azul</translation>
    </message>
    <message>
        <source>Green Magenta</source>
        <translation>Verde - Magenta</translation>
    </message>
    <message>
        <source>Blue Yellow</source>
        <translation>Azul - Amarelo</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Midtones</source>
        <translation>Meios-tons</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Realces</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Preservar luminosidade</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Componentes de cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Altere os componentes da cor selecionada. Pode mover os cursores ou introduzir valores numéricos nos campos. Os modelos de cor disponíveis são Tons de cinzento, RGB, CMYK e Lab. Clique com o botão direito para escolher o modelo de cor.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Selecionar cor</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Sobreposição de cor</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Contorno</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Desfoque</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Deslocar</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mistura</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canais</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Misturar se</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Esta camada</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Camada subjacente</translation>
    </message>
</context>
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
    <message>
        <source>LinearHeight_HINT</source>
        <translation>Neste programa, a camada mistura-se como no modo Normal.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <translation>Neste programa, a camada mistura-se como no modo Normal.</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Abrir imagem</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Abrir imagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre uma imagem para processar. Um clique com o botão direito neste botão mostra a lista de ficheiros recentes.&lt;br&gt;Também pode arrastar a imagem para a área de trabalho do programa.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Guardar imagem como</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar imagem como&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Guardar como&lt;/b&gt; para guardar a imagem processada.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imprimir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Imprimir&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ajuda&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Os ficheiros de ajuda são copiados para o computador durante a instalação do programa.&lt;br&gt;Prima este botão para abrir a ajuda do programa. A tecla de atalho é &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Acerca do programa</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Acerca do programa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a janela &lt;b&gt;Acerca do programa&lt;/b&gt;: o nome e a versão do programa, a licença e as formas de contactar os programadores.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão aplica o resultado à imagem e fecha o plug-in.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preferências&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Preferências&lt;/b&gt; para alterar as opções do programa.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Executar</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Executar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão inicia o processamento da imagem com as definições atuais. &lt;br&gt;Se alterar outros parâmetros, tem de premir novamente o botão para processar a imagem com as novas definições.</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cancelar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no botão para fechar o plug-in sem guardar as alterações.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Anular</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use o botão para anular a última operação. É possível anular várias operações seguidas.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Refazer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use o botão para refazer a última operação anulada. É possível refazer várias operações seguidas.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Processamento em lote</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Processamento em lote&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Processamento em lote&lt;/b&gt; para processar automaticamente uma série de imagens.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partilhar</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Partilhar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão permite publicar imagens do programa nas redes sociais.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Fundo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Camada %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>cópia</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Grupo %1</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Ponto de controlo %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Seleção %1</translation>
    </message>
    <message>
        <source>Work Path</source>
        <translation>Caminho de trabalho</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Espaço de cor incompatível</translation>
    </message>
    <message>
        <source>Empty LUT</source>
        <translation>LUT vazia</translation>
    </message>
    <message>
        <source>Import LUT</source>
        <translation>Importar LUT</translation>
    </message>
    <message>
        <source>3D LUT &quot;%1&quot;
already exist, override ?</source>
        <translation>A LUT 3D &quot;%1&quot;
já existe. Substituir?</translation>
    </message>
    <message>
        <source>Error copy the LUT file to:
&quot;%1&quot;</source>
        <translation>Erro ao copiar o ficheiro LUT para:
&quot;%1&quot;</translation>
    </message>
    <message>
        <source>Export LUT</source>
        <translation>Exportar LUT</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>O ficheiro de predefinições destina-se a outro efeito</translation>
    </message>
    <message>
        <source>Preset already exist</source>
        <translation>A predefinição já existe</translation>
    </message>
    <message>
        <source>Error parsing file, line: %1</source>
        <translation>Erro ao analisar o ficheiro, linha: %1</translation>
    </message>
    <message>
        <source>Error parsing file</source>
        <translation>Erro ao analisar o ficheiro</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Sombra exterior</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Propagação</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Layer Knocks Out</source>
        <translation>A camada recorta a sombra</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>BaseEmboss</source>
        <translation>Relevo</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Bisel</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Moldura</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Bisel e relevo</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacidade da sombra</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacidade do realce</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profundidade</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Margem</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Parar</translation>
    </message>
</context>
<context>
    <name>Exposure</name>
    <message>
        <source>Exposure</source>
        <translation>Exposição</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Bad File Format</source>
        <translation>Formato de ficheiro inválido</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Não é possível abrir o ficheiro</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Cancelado pelo utilizador</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Exceção desconhecida</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Tipos de imagem</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos os ficheiros (*)</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Selecione o ficheiro a abrir</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Selecione um ou mais ficheiros a abrir</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Camadas</translation>
    </message>
    <message>
        <source>Paths</source>
        <comment>Attention</comment>
        <translation>Caminhos</translation>
    </message>
    <message>
        <source>Selections</source>
        <comment>Attention</comment>
        <translation>Seleções</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Espaço de cor</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profundidade de bits</translation>
    </message>
    <message>
        <source>Ilvex Info</source>
        <comment>Attention</comment>
        <translation>Informações Ilvex</translation>
    </message>
    <message>
        <source>Lost data</source>
        <comment>Attention</comment>
        <translation>Dados perdidos</translation>
    </message>
    <message>
        <source>Writing to a file with the extension &apos;%1&apos; will lose the: %2,
Change the format to &apos;%3&apos;</source>
        <comment>Attention</comment>
        <translation>Ao gravar num ficheiro com a extensão &apos;%1&apos; perdem-se: %2,
Mude o formato para &apos;%3&apos;</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Ficheiro danificado!</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>O ficheiro é sequencial!</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Erro de escrita!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>A largura da imagem é zero!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Erro de leitura!</translation>
    </message>
    <message>
        <source>The drawing has nothing to draw!</source>
        <translation>O desenho não tem nada para desenhar!</translation>
    </message>
    <message>
        <source>None of the drawing&apos;s pictures can be read!</source>
        <translation>Nenhuma das imagens do desenho pode ser lida!</translation>
    </message>
    <message>
        <source>The drawing repeats its references too often!</source>
        <translation>O desenho repete as suas referências vezes demais!</translation>
    </message>
    <message>
        <source>The drawing nests too deep!</source>
        <translation>O desenho está aninhado fundo demais!</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Leitura para além do fim do ficheiro!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Tamanho de bloco inválido!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Erro de posicionamento!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Erro de CRC!</translation>
    </message>
    <message>
        <source>Missing &apos;IHDR&apos; chunk!</source>
        <translation>Falta o bloco &apos;IHDR&apos;!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Falta o bloco &apos;IDAT&apos;!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Falta o bloco &apos;IEND&apos;!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>A altura da imagem é zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profundidade de bits inválida!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Tipo de cor inválido!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Método de compressão desconhecido!</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Método de filtro desconhecido!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Método de entrelaçamento desconhecido!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Tamanho de paleta inválido!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Método de compressão do perfil desconhecido!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Erro de leitura</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Não é possível criar PsdFileStruct!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Espaço de cor não suportado!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profundidade de bits não suportada!</translation>
    </message>
    <message>
        <source>Unsupported encoding: %1</source>
        <translation>Codificação não suportada: %1</translation>
    </message>
    <message>
        <source>Missing &apos;svg&apos; section!</source>
        <translation>Falta a secção &apos;svg&apos;!</translation>
    </message>
    <message>
        <source>Floating point predictor</source>
        <translation>Preditor de vírgula flutuante</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compressão não suportada: %1</translation>
    </message>
    <message>
        <source>Unsupported bit depth: %1</source>
        <translation>Profundidade de bits não suportada: %1</translation>
    </message>
    <message>
        <source>Windows Bitmap (*.bmp)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Bitmap do Windows (*.bmp)</translation>
    </message>
    <message>
        <source>High Dynamic Range Image File (*.hdr)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Imagem de alto alcance dinâmico (*.hdr)</translation>
    </message>
    <message>
        <source>Joint Photographic Experts Group (*.jpg *.jpeg)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Joint Photographic Experts Group (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>ILVEX Document (*.ilvex)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Documento ILVEX (*.ilvex)</translation>
    </message>
    <message>
        <source>Open Document Image (*.odi)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Imagem Open Document (*.odi)</translation>
    </message>
    <message>
        <source>Portable Document Format (*.pdf)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Portable Document Format (*.pdf)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Portable Network Graphics (*.png)</translation>
    </message>
    <message>
        <source>Photoshop Format (*.psd)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Formato Photoshop (*.psd)</translation>
    </message>
    <message>
        <source>Large Document Photoshop Format (*.psb)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Formato Photoshop para documentos grandes (*.psb)</translation>
    </message>
    <message>
        <source>RAW Images(*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Imagens RAW (*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc *.mef *.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 *.srf *.srw *.x3f)</translation>
    </message>
    <message>
        <source>Scalable Vector Graphics (*.svg)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Scalable Vector Graphics (*.svg)</translation>
    </message>
    <message>
        <source>Truevision Graphics Adapter (*.tga)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Truevision Graphics Adapter (*.tga)</translation>
    </message>
    <message>
        <source>Tagged Image File Format (*.tif *.tiff)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Tagged Image File Format (*.tif *.tiff)</translation>
    </message>
    <message>
        <source>Web Picture (*.webp)</source>
        <extracomment>A file dialog filter: the patterns in parentheses stay as they are.</extracomment>
        <translation>Imagem WebP (*.webp)</translation>
    </message>
    <message>
        <source>The image is too wide for run-length scanlines!</source>
        <translation>A imagem é demasiado larga para linhas de varrimento RLE!</translation>
    </message>
    <message>
        <source>Old-style JPEG whose scan runs on across strips is not supported!</source>
        <translation>JPEG de estilo antigo cuja varredura continua de uma faixa para a outra não é suportado!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>A imagem é demasiado grande!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Não é possível criar JpegFileStruct!</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Etiqueta TIFF inválida!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Não é possível criar TiffFileStruct!</translation>
    </message>
</context>
<context>
    <name>Gradient</name>
    <message>
        <source>Warning</source>
        <translation>Atenção</translation>
    </message>
    <message>
        <source>Do you want to delete %1?</source>
        <translation>Eliminar %1?</translation>
    </message>
    <message>
        <source>Reverse Gradient</source>
        <translation>Inverter gradiente</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Novo gradiente</translation>
    </message>
    <message>
        <source>Gradients Library Files</source>
        <translation>Ficheiros de biblioteca de gradientes</translation>
    </message>
    <message>
        <source>Import Gradients Library</source>
        <translation>Importar biblioteca de gradientes</translation>
    </message>
    <message>
        <source>Export Gradients Library</source>
        <translation>Exportar biblioteca de gradientes</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
</context>
<context>
    <name>GradientLibrary</name>
    <message>
        <source>Form</source>
        <translation>Forma</translation>
    </message>
    <message>
        <source>New Gradient</source>
        <translation>Novo gradiente</translation>
    </message>
    <message>
        <source>Delete Gradient</source>
        <translation>Eliminar gradiente</translation>
    </message>
    <message>
        <source>Import Library</source>
        <translation>Importar biblioteca</translation>
    </message>
    <message>
        <source>Export Library</source>
        <translation>Exportar biblioteca</translation>
    </message>
    <message>
        <source>Gradients Library</source>
        <translation>Biblioteca de gradientes</translation>
    </message>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>Não é possível ler o ficheiro %1:
%2.</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Não é possível gravar o ficheiro %1:
%2.</translation>
    </message>
</context>
<context>
    <name>GradientMapNoise</name>
    <message>
        <source>Color model</source>
        <translation>Modelo de cor</translation>
    </message>
    <message>
        <source>Channel1</source>
        <translation>Canal 1</translation>
    </message>
    <message>
        <source>Channel2</source>
        <translation>Canal 2</translation>
    </message>
    <message>
        <source>Channel3</source>
        <translation>Canal 3</translation>
    </message>
    <message>
        <source>Roughness</source>
        <translation>Aspereza</translation>
    </message>
    <message>
        <source>Random Seed</source>
        <translation>Semente aleatória</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Pontilhado</translation>
    </message>
    <message>
        <source>Add transparency</source>
        <translation>Adicionar transparência</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>HSB</source>
        <translation>HSB</translation>
    </message>
    <message>
        <source>LAB</source>
        <translation>Lab</translation>
    </message>
    <message>
        <source>R:</source>
        <translation>R:</translation>
    </message>
    <message>
        <source>G:</source>
        <translation>G:</translation>
    </message>
    <message>
        <source>B:</source>
        <translation>B:</translation>
    </message>
    <message>
        <source>H:</source>
        <translation>H:</translation>
    </message>
    <message>
        <source>S:</source>
        <translation>S:</translation>
    </message>
    <message>
        <source>L:</source>
        <translation>L:</translation>
    </message>
    <message>
        <source>A:</source>
        <translation>A:</translation>
    </message>
</context>
<context>
    <name>GradientMapSolid</name>
    <message>
        <source>Smoothness</source>
        <translation>Suavidade</translation>
    </message>
    <message>
        <source>Use alpha gradient</source>
        <translation>Usar gradiente alfa</translation>
    </message>
</context>
<context>
    <name>Guidelines</name>
    <message>
        <source>Guidelines is locked</source>
        <translation>As guias estão bloqueadas</translation>
    </message>
</context>
<context>
    <name>GuidelinesUIClass</name>
    <message>
        <source>GuidelinesUI</source>
        <translation>GuidelinesUI</translation>
    </message>
    <message>
        <source>Guidelines</source>
        <translation>Guias</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Adicionar</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Alterar</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HistoryComponent_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Histórico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O painel Histórico mostra a lista de todas as alterações feitas a um ficheiro. Ao clicar num item da lista, pode repor o ficheiro num estado anterior.</translation>
    </message>
    <message>
        <source>HistoryComponent_Thumbnail_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imagem original&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A miniatura da imagem original. Junto à miniatura vê as informações do ficheiro: nome, tamanho (em píxeis), modo de cor, perfil e data e hora de criação.</translation>
    </message>
    <message>
        <source>HistoryComponent_InfoLabel_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Informações do ficheiro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Informações sobre o ficheiro: nome, tamanho (em píxeis), modo de cor, perfil e data de criação.</translation>
    </message>
    <message>
        <source>HistoryComponent_Tree_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Histórico de alterações&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O histórico de alterações é linear: se voltar a um estado intermédio e aplicar uma ação, todas as ações seguintes da lista são removidas definitivamente, exceto os pontos de controlo (que passam para o topo da lista). Escolher &lt;b&gt;Abrir&lt;/b&gt; na lista repõe o ficheiro no estado inicial.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnFlipState_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anular/refazer estado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão alterna entre dois estados da lista.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnEndGroup_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sair do modo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão sai do modo de edição atual e aplica todas as suas alterações.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnNewDoc_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nova imagem a partir do estado atual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O comando cria um novo documento com as definições do ponto de processamento atual.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnCheckpoint_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ponto de controlo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O ponto de controlo preserva o estado atual da imagem sem guardar o histórico das alterações. Para mudar o nome de um ponto de controlo, faça duplo clique no nome, escreva um novo nome e prima &lt;b&gt;Enter&lt;/b&gt; no Windows, &lt;b&gt;Return&lt;/b&gt; no Mac.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnDelete_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar estados&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ao clicar neste botão, todos os estados abaixo do selecionado são removidos e todos os pontos de controlo passam para o topo da lista. Se o botão for premido com um ponto de controlo selecionado, esse ponto de controlo é eliminado.</translation>
    </message>
    <message>
        <source>HistoryComponent_btnCollapse_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fundir grupo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O botão junta todas as alterações num só estado, removendo o histórico individual de cada elemento. Depois de premir este botão, os elementos do grupo deixam de poder ser editados individualmente.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Novo documento a partir do estado atual</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Criar ponto de controlo</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Eliminar estados</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Fundir grupo</translation>
    </message>
    <message>
        <source>New Document</source>
        <translation>Novo documento</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Criar ponto de controlo</translation>
    </message>
    <message>
        <source>Source for HistoryBrush</source>
        <translation>Origem para o pincel de histórico</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Fundir grupo</translation>
    </message>
</context>
<context>
    <name>Ilvex::DataView::Navigator</name>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A imagem inteira em miniatura; o retângulo marca a parte que a janela da imagem mostra. Clique ou arraste dentro dele para mover a vista; escreva uma escala ou escolha-a no campo, ou arraste o cursor, para fazer zoom.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navegador</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Reduzir escala</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Aumentar escala</translation>
    </message>
</context>
<context>
    <name>IlvexAngleParamClass</name>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
</context>
<context>
    <name>IlvexDualParamClass</name>
    <message>
        <source>IlvexDualParam</source>
        <translation>IlvexDualParam</translation>
    </message>
    <message>
        <source>Text1</source>
        <translation>Texto1</translation>
    </message>
    <message>
        <source>Text2</source>
        <translation>Texto2</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique na amostra de cor para definir a cor do brilho na caixa de seleção de cor.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Brilho interior</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Contração</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervalo</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Sombra interior</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Contração</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
</context>
<context>
    <name>LUT</name>
    <message>
        <source>Choose 3DLUT file</source>
        <translation>Escolher ficheiro LUT 3D</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Ir para a página de %1</translation>
    </message>
    <message>
        <source>About ILVEX</source>
        <translation>Acerca do ILVEX</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versão</translation>
    </message>
    <message>
        <source>No help is installed. The help files are looked for in %1.</source>
        <translation>Nenhuma ajuda está instalada. Os arquivos de ajuda são procurados em %1.</translation>
    </message>
    <message>
        <source>The help %1 is installed, but no program could open it.</source>
        <translation>A ajuda %1 está instalada, mas nenhum programa conseguiu abri-la.</translation>
    </message>
    <message>
        <source>The online tutorial %1 could not be opened in a web browser.</source>
        <translation>Não foi possível abrir o tutorial online %1 em um navegador da web.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>píxeis</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>polegadas</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>points</source>
        <translation>pontos</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>paicas</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>percentagem</translation>
    </message>
    <message>
        <source>px</source>
        <comment>Short</comment>
        <translation>px</translation>
    </message>
    <message>
        <source>in</source>
        <comment>Short</comment>
        <translation>pol</translation>
    </message>
    <message>
        <source>mm</source>
        <comment>Short</comment>
        <translation>mm</translation>
    </message>
    <message>
        <source>cm</source>
        <comment>Short</comment>
        <translation>cm</translation>
    </message>
    <message>
        <source>pt</source>
        <comment>Short</comment>
        <translation>pt</translation>
    </message>
    <message>
        <source>pc</source>
        <comment>Short</comment>
        <translation>pc</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Brilho exterior</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Propagação</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervalo</translation>
    </message>
</context>
<context>
    <name>PhotoFilter</name>
    <message>
        <source>Filter</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>outlineForeground_HINT</source>
        <translation>Clique para escolher a cor do filtro</translation>
    </message>
    <message>
        <source>Lightness Coefficient</source>
        <translation>Densidade</translation>
    </message>
    <message>
        <source>Preserve Luminocity</source>
        <translation>Preservar luminosidade</translation>
    </message>
    <message>
        <source>Warming Filter (85)</source>
        <translation>Filtro quente (85)</translation>
    </message>
    <message>
        <source>Warming Filter (LBA)</source>
        <translation>Filtro quente (LBA)</translation>
    </message>
    <message>
        <source>Warming Filter(81)</source>
        <translation>Filtro quente (81)</translation>
    </message>
    <message>
        <source>Cooling Filter (80)</source>
        <translation>Filtro frio (80)</translation>
    </message>
    <message>
        <source>Cooling Filter (LBB)</source>
        <translation>Filtro frio (LBB)</translation>
    </message>
    <message>
        <source>Cooling Filter (82)</source>
        <translation>Filtro frio (82)</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Vermelho</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Laranja</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarelo</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>Violeta</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Sépia</translation>
    </message>
    <message>
        <source>Deep Red (85)</source>
        <translation>Vermelho intenso (85)</translation>
    </message>
    <message>
        <source>Deep Blue (85)</source>
        <translation>Azul intenso (85)</translation>
    </message>
    <message>
        <source>Deep Emerald (85)</source>
        <translation>Esmeralda intenso (85)</translation>
    </message>
    <message>
        <source>Deep Yellow (85)</source>
        <translation>Amarelo intenso (85)</translation>
    </message>
    <message>
        <source>Underwater</source>
        <translation>Subaquático</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>predefinições</translation>
    </message>
</context>
<context>
    <name>Profiles</name>
    <message>
        <source>Import profile</source>
        <translation>Importar perfil</translation>
    </message>
    <message>
        <source>Incompatible profile color space</source>
        <translation>Espaço de cor do perfil incompatível</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Automática</translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Atenção</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Não aplicar</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Não guardar</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Aplicar</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Pretende aplicar as alterações a %1?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Pretende aplicar as alterações?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Pretende guardar as alterações a %1?</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Pretende guardar as alterações?</translation>
    </message>
</context>
<context>
    <name>SampleTab</name>
    <message>
        <source>Fit To View</source>
        <translation>Ajustar à vista</translation>
    </message>
    <message>
        <source>Fill View</source>
        <translation>Preencher a vista</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Cetim</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverter</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Save as BMP:</source>
        <translation>Guardar como BMP:</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverter ordem das linhas</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimir (RLE)</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
</context>
<context>
    <name>SaveOptionsIlvexClass</name>
    <message>
        <source>SaveOptionsIlvex</source>
        <translation>SaveOptionsIlvex</translation>
    </message>
    <message>
        <source>Save as Ilvex format:</source>
        <translation>Guardar no formato Ilvex:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Save as Jpeg:</source>
        <translation>Guardar como JPEG:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualidade</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Save as PNG:</source>
        <translation>Guardar como PNG:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelaçado</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolução</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressão</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>SaveOptionsPSD</source>
        <translation>SaveOptionsPSD</translation>
    </message>
    <message>
        <source>Save as PSD:</source>
        <translation>Guardar como PSD:</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Camadas</translation>
    </message>
    <message>
        <source>Paths</source>
        <translation>Caminhos</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTGAClass</name>
    <message>
        <source>Save as TGA:</source>
        <translation>Guardar como TGA:</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimir (RLE)</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverter ordem das linhas</translation>
    </message>
    <message>
        <source>Packed</source>
        <translation>Compactado</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualidade JPEG</translation>
    </message>
</context>
<context>
    <name>SaveOptionsWebpClass</name>
    <message>
        <source>Form</source>
        <translation>Forma</translation>
    </message>
    <message>
        <source>Save as Webp:</source>
        <translation>Guardar como WebP:</translation>
    </message>
    <message>
        <source>EXIF</source>
        <translation>EXIF</translation>
    </message>
    <message>
        <source>ICC</source>
        <translation>ICC</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Sem perdas</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualidade</translation>
    </message>
</context>
<context>
    <name>SelectiveColorUIClass</name>
    <message>
        <source>Tone</source>
        <translation>Cores</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Vermelhos</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Amarelos</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdes</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cianos</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Azuis</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Brancos</translation>
    </message>
    <message>
        <source>Neutrals</source>
        <translation>Neutros</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Pretos</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Yallow</source>
        <translation>Amarelo</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Preto</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>Relativo</translation>
    </message>
</context>
<context>
    <name>ShapesFS_UIClass</name>
    <message>
        <source>Fill</source>
        <translation>Preencher</translation>
    </message>
    <message>
        <source>Stroke</source>
        <translation>Contorno</translation>
    </message>
</context>
<context>
    <name>ShapesFillUIClass</name>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Alinhar com a camada</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Pontilhado</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>MotionAngle_HINT</source>
        <translation>A direção do gradiente de preenchimento, em graus.</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavidade</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predefinições</translation>
    </message>
</context>
<context>
    <name>ShapesStrokeUIClass</name>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predefinições</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Definir o modo de visualização da imagem</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Trocar as posições da imagem original e do resultado</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Alterar a cor de fundo da janela principal</translation>
    </message>
    <message>
        <source>Run color dialog</source>
        <translation>Abrir a seleção de cor</translation>
    </message>
    <message>
        <source>Set custom color</source>
        <translation>Definir cor personalizada</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>Repor predefinição</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Interior</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Exterior</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>A</source>
        <comment>angle</comment>
        <translation>A</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>End %1</source>
        <translation>Sair de %1</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Criar guia</translation>
    </message>
    <message>
        <source>Refresh Guidelines</source>
        <translation>Mover guia</translation>
    </message>
    <message>
        <source>Delete Guideline</source>
        <translation>Remover guias</translation>
    </message>
    <message>
        <source>Changing Guidelines</source>
        <translation>Alterar guias</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Limpar guias</translation>
    </message>
    <message>
        <source>Adjustment Property</source>
        <translation>Propriedade do ajuste</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Propriedade de mistura</translation>
    </message>
    <message>
        <source>Layer Effect Options</source>
        <translation>Opções de efeitos da camada</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Propriedade da camada de formas</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Preencher</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Selecionar</translation>
    </message>
    <message>
        <source>New Layer</source>
        <translation>Nova camada</translation>
    </message>
    <message>
        <source>Layer Mask</source>
        <translation>Máscara de camada</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Desmarcar</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverter seleção</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Alternar estado</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Anular %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Refazer %1</translation>
    </message>
    <message>
        <source>Position State</source>
        <translation>Posição no histórico</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Rasterize Layer</source>
        <translation>Rasterizar camada</translation>
    </message>
    <message>
        <source>Merge Group</source>
        <translation>Unir grupo</translation>
    </message>
    <message>
        <source>Merge Clipping Mask</source>
        <translation>Unir máscara de recorte</translation>
    </message>
    <message>
        <source>Merge Visible</source>
        <translation>Unir visíveis</translation>
    </message>
    <message>
        <source>Merge All</source>
        <translation>Unir tudo</translation>
    </message>
    <message>
        <source>Merge Layers</source>
        <translation>Unir camadas</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>WarningDlg</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Pergunta, aviso ou mensagem</translation>
    </message>
</context>
<context>
    <name>WorkSpace</name>
    <message>
        <source>Guidelines Dialog...</source>
        <translation>Guias...</translation>
    </message>
    <message>
        <source>Guideline Delete</source>
        <translation>Eliminar guia</translation>
    </message>
    <message>
        <source>Lock Guidelines</source>
        <translation>Bloquear guias</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Limpar guias</translation>
    </message>
    <message>
        <source>GuidelinesDlg_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Guias&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Clique para abrir a caixa de diálogo &lt;b&gt;Guias&lt;/b&gt;, onde pode criar novas guias e alterar a sua posição.</translation>
    </message>
    <message>
        <source>GuidelineDelete_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar guia&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;O comando elimina a guia selecionada.</translation>
    </message>
    <message>
        <source>LockGuidelines_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Bloquear guias&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Ative para bloquear as guias e evitar movê-las por engano.</translation>
    </message>
    <message>
        <source>ClearGuidelines_HINT</source>
        <translation>&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Limpar guias&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;O comando remove todas as guias.</translation>
    </message>
</context>
</TS>
