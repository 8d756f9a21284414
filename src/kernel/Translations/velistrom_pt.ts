<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT">
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensidade, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto cada passagem do pincel repõe a imagem original e a sua opacidade.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanta opacidade cada passagem do pincel remove.</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nova seleção</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Adicionar à seleção</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Subtrair da seleção</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Intersetar com seleção</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Difuminar</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Anti-serrilhado</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Do centro</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Proporção fixa</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Tamanho fixo</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Altura</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Difuminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza a aresta da forma desenhada: o raio do desfoque (sigma) em píxeis da imagem; 0 mantém uma aresta dura.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anti-serrilhado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza a aresta da elipse, do contorno à mão livre ou do polígono com píxeis parcialmente selecionados.</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Do centro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O ponto onde começa o arrasto passa a ser o centro do retângulo ou da elipse, em vez do canto.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Estilo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Normal segue livremente o ponteiro; Proporção fixa mantém a relação largura/altura indicada abaixo; Tamanho fixo desenha com a largura e a altura indicadas abaixo, em píxeis da imagem.</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Largura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O termo de largura da proporção fixa, ou a largura fixa em píxeis da imagem.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Altura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O termo de altura da proporção fixa, ou a altura fixa em píxeis da imagem.</translation>
    </message>
    <message>
        <source>Selection_MODE_New_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nova seleção&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A forma desenhada substitui a seleção. Arraste a seleção para a mover; as teclas de seta também a movem.</translation>
    </message>
    <message>
        <source>Selection_MODE_Include_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Adicionar à seleção&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A forma desenhada é acrescentada à seleção. Mantenha premido Shift ao começar a desenhar para este modo.</translation>
    </message>
    <message>
        <source>Selection_MODE_Exclude_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtrair da seleção&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A forma desenhada é retirada da seleção. Mantenha premido Alt ao começar a desenhar para este modo.</translation>
    </message>
    <message>
        <source>Selection_MODE_Intersect_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intersetar com seleção&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Só fica selecionado o que é coberto pela forma desenhada e pela seleção. Mantenha premidos Shift e Alt para este modo.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>A camada não tem dados de imagem: não é possível desenhar uma seleção nela.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>ChromaKeyColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Com as três amostras de cor, defina as cores a eliminar. Clique numa amostra para ativar o conta-gotas e recolher uma cor da imagem. Faça duplo clique numa amostra para abrir a caixa de seleção de cor. Clique com o botão direito numa amostra para a limpar.</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Cores</translation>
    </message>
    <message>
        <source>UseLuminance_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fundo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escolha o tipo de fundo da imagem. Consoante a opção escolhida, o programa usa métodos diferentes para remover píxeis.&lt;br&gt;Use a opção &lt;b&gt;Uniforme&lt;/b&gt; para remover fundos de uma só cor, como em imagens com ecrã azul ou verde.&lt;br&gt;Use a opção &lt;b&gt;Não uniforme&lt;/b&gt; para imagens com um fundo irregular.&lt;br&gt;A opção &lt;b&gt;Gradiente&lt;/b&gt; destina-se a remover fundos em gradiente.</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fundo</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>Uniforme</translation>
    </message>
    <message>
        <source>Non-Uniform</source>
        <translation>Não uniforme</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Gradiente</translation>
    </message>
    <message>
        <source>RemoveLeave_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cores a eliminar/Cores a manter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto maior o valor de &lt;b&gt;Cores a eliminar&lt;/b&gt;, mais tons da cor indicada são removidos da imagem.&lt;br&gt;Quanto maior o valor de &lt;b&gt;Cores a manter&lt;/b&gt;, mais tons da cor indicada permanecem na imagem.&lt;br&gt;O intervalo entre estes dois parâmetros determina quantos píxeis ficam semitransparentes.</translation>
    </message>
    <message>
        <source>Remove Less</source>
        <translation>Cores a eliminar</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Cores a manter</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recuperar arestas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro substitui as cores dos píxeis semitransparentes nas arestas do fragmento pelas cores dos píxeis opacos vizinhos.</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Recuperar arestas</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dessaturação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro reduz a saturação de cor dos píxeis semitransparentes nas arestas do objeto extraído.</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Dessaturação</translation>
    </message>
    <message>
        <source>SmartBlur_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro desfoca as arestas do fragmento.</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Desfoque</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de visualização&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escolha como mostrar a seleção/o objeto na janela da imagem.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinição</translation>
    </message>
    <message>
        <source>BlurRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Raio de desfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza toda a transparência do objeto extraído com um desfoque gaussiano deste raio (em píxeis); 0 mantém-na nítida. Defini-lo desativa &lt;b&gt;Desfoque&lt;/b&gt;, e vice-versa.</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Raio de desfoque</translation>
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
        <translation>Tons de cinzento</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>Mapa tricolor</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Máscara</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>Máscara invertida</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>Sobre preto</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>Sobre branco</translation>
    </message>
    <message>
        <source>On Background</source>
        <translation>Sobre fundo personalizado</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seleção retangular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arraste sobre a imagem para selecionar uma área retangular; arraste dentro de uma seleção para a mover. Mantenha premido Shift para adicionar à seleção, Alt para subtrair, ambos para manter a interseção. Clique com o botão direito para as opções da ferramenta.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seleção elíptica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arraste sobre a imagem para selecionar uma área elíptica; arraste dentro de uma seleção para a mover. Mantenha premido Shift para adicionar à seleção, Alt para subtrair, ambos para manter a interseção. Clique com o botão direito para as opções da ferramenta.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seleção à mão livre&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mantenha premido o botão esquerdo e desenhe à mão o contorno da área; ao soltar o botão, o contorno fecha-se. Mantenha premido Shift para adicionar à seleção, Alt para subtrair, ambos para manter a interseção.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seleção poligonal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique para colocar os vértices de um polígono e faça duplo clique para o fechar. Mantenha premido Shift para adicionar à seleção, Alt para subtrair, ambos para manter a interseção.</translation>
    </message>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mão&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desloca a área visível da imagem na janela. Para mover a imagem, coloque o cursor sobre ela, prima o botão esquerdo e, mantendo-o premido, mova a imagem na janela.&lt;br&gt;Também pode premir a barra de espaço e arrastar a imagem com o botão esquerdo do rato.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta altera a escala da imagem. Desenhe uma área retangular com o botão esquerdo do rato premido e a escala dessa área aumenta até ao tamanho da janela da imagem.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Painel de controlo</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Outras ferramentas</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Comandos</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Modo manual</translation>
    </message>
    <message>
        <source>Apply Image</source>
        <translation>Aplicar imagem</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Abrir projeto</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar projeto</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Anular</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Ferramenta Mão</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Ferramenta Zoom</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Reduzir</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Diminuir pincel</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Aumentar pincel</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Limpar dentro da seleção</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Limpar fora da seleção</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Desmarcar</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverter seleção</translation>
    </message>
    <message>
        <source>Object Selection</source>
        <translation>Seleção de objeto</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Seleção rápida</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Ferramenta de seleção seguinte</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pincel mágico</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel restaurar</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Pincel borracha</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pincel desfocar</translation>
    </message>
    <message>
        <source>Desaturate Brush</source>
        <translation>Pincel dessaturar</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Conta-gotas manter</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Conta-gotas eliminar</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Alternar conta-gotas</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sob o painel de definições</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sob a janela da imagem</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Escala da interface</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema da interface</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Escala inicial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajustar à vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Ficheiros recentes</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Painel de sugestões</translation>
    </message>
    <message>
        <source>Auto Point Selection AI</source>
        <translation>Seleção por pontos automática (IA)</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bloquear o painel de controlo</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Teclas de atalho</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinição</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>Pode usar no máximo 5 cores na lista.</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mascaramento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escolha uma ferramenta à esquerda e marque o motivo: pinte-o com o pincel Seleção rápida, ou desenhe uma seleção à sua volta e limpe o que fica fora (Ctrl+Delete). Aponte para qualquer controlo para ler o que faz aqui. Prima OK (Ctrl+S) para devolver a imagem mascarada.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Erro ao devolver os dados da imagem à aplicação anfitriã</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>Mascaramento</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Lápis eliminar</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Lápis transição</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Lápis manter</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Borracha de traços</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Seleção rápida</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pincel mágico</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel restaurar</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Pincel borracha</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pincel desfocar</translation>
    </message>
    <message>
        <source>Desaturation Brush</source>
        <translation>Pincel dessaturar</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Cores a manter</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Cores a eliminar</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Conta-gotas manter</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Conta-gotas eliminar</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Eliminar cor</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cores a manter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;As cores desta lista serão incluídas na seleção.&lt;br&gt;Clique no ícone do conta-gotas para ativar a ferramenta e depois clique num ponto da imagem.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cores a eliminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;As cores desta lista serão excluídas da seleção.&lt;br&gt;Clique no ícone do conta-gotas para ativar a ferramenta e depois clique num ponto da imagem.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Conta-gotas manter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use o conta-gotas para escolher as cores que devem ser mantidas. Serão listadas em &lt;b&gt;Cores a manter&lt;/b&gt;. Para escolher uma cor, clique no ícone do conta-gotas para ativar a ferramenta e depois clique num ponto da imagem.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Conta-gotas eliminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Use o conta-gotas para escolher as cores que devem ser eliminadas. Serão listadas em &lt;b&gt;Cores a eliminar&lt;/b&gt;. Para escolher uma cor, clique no ícone do conta-gotas para ativar a ferramenta e depois clique num ponto da imagem.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no ícone para eliminar da lista a cor escolhida. Pode selecionar várias cores com a tecla Ctrl. Pode limpar a lista com o menu que aparece ao clicar na lista com o botão direito.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no ícone para eliminar da lista a cor escolhida. Pode selecionar várias cores com a tecla Ctrl. Pode limpar a lista com o menu que aparece ao clicar na lista com o botão direito.</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carregar projeto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre um projeto guardado: os traços, as listas de cores e as definições de uma sessão anterior.</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar projeto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda os traços, as listas de cores e as definições num ficheiro de projeto, para continuar o trabalho mais tarde.</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mostrar traços&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra ou oculta os traços de lápis sobre a imagem.</translation>
    </message>
    <message>
        <source>btnChroma_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Chroma key&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Recorta um objeto fotografado contra um fundo de cor lisa, removendo a cor do fundo.</translation>
    </message>
    <message>
        <source>btnRefine_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Refinar arestas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trabalha nas arestas do resultado: marque cabelo, pelo e outras arestas finas ou semitransparentes para que sejam calculadas em detalhe.</translation>
    </message>
    <message>
        <source>btnBackground_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fundo personalizado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra o resultado sobre um fundo à sua escolha, para avaliar como o recorte se integra nele.</translation>
    </message>
    <message>
        <source>btnAuto_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Automático&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A máscara é calculada a partir dos traços de lápis. Marque as áreas a manter e a eliminar e depois execute o cálculo.</translation>
    </message>
    <message>
        <source>btnManual_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Os pincéis alteram a máscara diretamente onde pinta, sem novo cálculo.</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Centro de aprendizagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra, ao lado da imagem, sugestões sobre a utilização das ferramentas.</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápis manter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre as partes da imagem a manter.</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápis eliminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre as partes da imagem a remover.</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápis transição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre as arestas onde o objeto e o fundo se misturam, como cabelo, pelo ou fumo; aí a máscara é calculada em detalhe.</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Borracha de traços&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apaga os traços de lápis onde pinta; a imagem em si não é alterada.</translation>
    </message>
    <message>
        <source>BTN_SMART_POINT_SELECTION_TOOL</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seleção por pontos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no objeto para o selecionar; cada clique acrescenta a área em redor do ponto.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seleção rápida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre uma área: a seleção alarga-se até às arestas das cores semelhantes em redor do pincel.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel mágico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre o resultado: sob o pincel, as cores a manter ficam opacas e as cores a eliminar transparentes.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel desfocar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza as arestas da máscara sob o pincel.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel borracha&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Torna a imagem transparente sob o pincel.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_DESATURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel dessaturar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Retira a cor das franjas deixadas pelo fundo antigo sob o pincel.</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel restaurar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Repõe a imagem original e a sua opacidade sob o pincel.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desenhe na imagem com a ferramenta atual. Mantenha premida a barra de espaço e arraste para mover a vista.</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A imagem inteira em miniatura: arraste o retângulo para escolher a parte que a vista mostra.</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Prioridade às arestas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quão fielmente o limite da máscara segue as arestas encontradas na imagem.</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Procurar áreas semelhantes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Procura também áreas das cores marcadas noutras partes da imagem, por exemplo fundo visto através de buracos no objeto.</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Suavização da máscara&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto a máscara é suavizada: valores mais altos dão arestas mais suaves e arredondadas.</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nitidez das arestas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aumenta o contraste das arestas da máscara, para que as transições suaves fiquem mais duras.</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto do detalhe fino nas áreas de transição se mantém: para a direita as partes semitransparentes ficam mais opacas, para a esquerda mais transparentes.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carregar lista de cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lê de um ficheiro as cores a manter e a eliminar.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar lista de cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Grava num ficheiro as cores a manter e a eliminar, para as usar noutras imagens.</translation>
    </message>
    <message>
        <source>COMPLEX_TRANSITION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Para cada cor a manter: até onde o pincel mágico deixa que tons semelhantes contem como essa cor.</translation>
    </message>
    <message>
        <source>COMPLEX_WEIGHT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Peso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Para cada cor a manter: quanto pesa face às cores a eliminar quando o pincel mágico decide. Visível quando o pincel usa pesos.</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de visualização&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre a escolha de como o resultado é mostrado: sobre fundo transparente ou de cor, como máscara em tons de cinzento ou como mapa tricolor. Um clique com o botão direito no botão também a abre.</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fundo transparente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra o objeto recortado; as áreas removidas são transparentes (mostradas em xadrez).</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fundo de cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra o objeto recortado sobre um fundo de cor sólida. Aponte para o botão para escolher a cor.</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Máscara em cinzentos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra a máscara em tons de cinzento: o branco mantém-se, o preto é removido, o cinzento é semitransparente.</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mapa tricolor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra a máscara em três tons: as áreas mantidas, as áreas removidas e a transição entre elas.</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parâmetros</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Carregar projeto</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar projeto</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Mostrar traços</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <translation>Chroma key</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <translation>Refinar arestas</translation>
    </message>
    <message>
        <source>User&apos;s Background</source>
        <translation>Fundo personalizado</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>Centro de aprendizagem</translation>
    </message>
    <message>
        <source>PointSelection</source>
        <translation>Seleção por pontos</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Cor de fundo</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Carregar lista de cores</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Guardar lista de cores</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>Automático</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>Prioridade às arestas</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Procurar áreas semelhantes</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Suavização da máscara</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Nitidez das arestas</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Sensibilidade</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Repor predefinições</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transição</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Peso</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>Como fazer?</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Alterar visualização...</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>Mostrar fundo transparente</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Mostrar fundo de cor</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Mostrar máscara em cinzentos</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Mostrar mapa tricolor</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Source image has no alpha channel</source>
        <translation>A imagem de origem não tem canal alfa</translation>
    </message>
    <message>
        <source>Source image has read-only alpha channel</source>
        <translation>O canal alfa da imagem de origem é só de leitura</translation>
    </message>
    <message>
        <source>Source image load error</source>
        <translation>Erro ao carregar a imagem de origem</translation>
    </message>
</context>
<context>
    <name>QMainWindow</name>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Limpar tudo</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Unknown preset file format, can&apos;t get a image info</source>
        <translation>Formato de ficheiro de predefinições desconhecido: não é possível obter as informações da imagem</translation>
    </message>
    <message>
        <source>This preset file from image with another size</source>
        <translation>Este ficheiro de predefinições provém de uma imagem com outro tamanho</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Erro ao carregar a predefinição</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Erro ao guardar a predefinição</translation>
    </message>
    <message>
        <source>Error opening %1:
%2</source>
        <translation>Erro ao abrir %1:
%2</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>View Mode:</source>
        <translation>Visualização:</translation>
    </message>
    <message>
        <source>Plus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Refinar raio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta permite definir com mais precisão a área de refinamento das arestas da seleção ou da máscara (zona azul).</translation>
    </message>
    <message>
        <source>Minus Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restaurar aresta&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta restaura a seleção/máscara original (zona vermelha).</translation>
    </message>
    <message>
        <source>Erase Refine Tool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Borracha&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A ferramenta permite remover traços, tanto azuis como vermelhos.</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Dureza</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavidade</translation>
    </message>
    <message>
        <source>Plus Refine Tool</source>
        <translation>Refinar raio</translation>
    </message>
    <message>
        <source>Minus Refine Tool</source>
        <translation>Restaurar aresta</translation>
    </message>
    <message>
        <source>Erase Refine Tool</source>
        <translation>Borracha</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Limiar</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transição</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Difuminar</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Deslocar</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>SelectionOrMask_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Área a ajustar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Indique o tipo de área a alterar. Escolha &lt;strong&gt;Seleção&lt;/strong&gt; para alterar o contorno da seleção, ou &lt;strong&gt;Recorte&lt;/strong&gt; para afinar as arestas do objeto extraído.</translation>
    </message>
    <message>
        <source>ViewMode_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de visualização&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escolha como mostrar a seleção/o objeto.</translation>
    </message>
    <message>
        <source>ToolSize_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamanho&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A largura máxima da linha traçada pelo pincel (em píxeis).</translation>
    </message>
    <message>
        <source>Tool Hardness_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O grau de desfoque da aresta exterior do pincel.</translation>
    </message>
    <message>
        <source>StrokeVisibility_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mostrar seleção&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Com a caixa ativada, a seleção é sempre mostrada. Com a caixa desativada, a seleção só é mostrada durante a edição e fica oculta no resto do tempo.</translation>
    </message>
    <message>
        <source>EdgeRadius_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Raio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro define a largura da área à volta da seleção/do recorte onde se aplica o refinamento das arestas.</translation>
    </message>
    <message>
        <source>Threshold_Transition_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Limiar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;O parâmetro define o intervalo de luminosidade/cor dos píxeis que serão eliminados ao aumentar o parâmetro.&lt;br&gt;&lt;br&gt;&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;O parâmetro aumenta a suavidade da transição dentro da área indicada.</translation>
    </message>
    <message>
        <source>Smooth_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Suavidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro suaviza os cantos da área e torna o contorno da seleção/máscara mais regular.</translation>
    </message>
    <message>
        <source>Feather_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Difuminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro suaviza a transição entre a seleção/o objeto e o fundo envolvente, criando uma área semitransparente.</translation>
    </message>
    <message>
        <source>Contrast_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contraste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro torna mais nítidas as arestas da seleção/do objeto.</translation>
    </message>
    <message>
        <source>Shift_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Deslocar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro reduz ou aumenta a seleção/o objeto dentro da área de transição, alterando a transparência dos píxeis semitransparentes.</translation>
    </message>
    <message>
        <source>Decontame_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recuperar arestas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro substitui as cores dos píxeis semitransparentes nas arestas do fragmento pelas cores dos píxeis opacos vizinhos.</translation>
    </message>
    <message>
        <source>Desaturate_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dessaturação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro (só para &lt;b&gt;Recorte&lt;/b&gt;) reduz a saturação de cor dos píxeis semitransparentes nas arestas do objeto extraído.</translation>
    </message>
    <message>
        <source>ResetAll_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Repor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Todas as alterações feitas neste modo são anuladas e os parâmetros voltam aos valores predefinidos.</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Ajustar:</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Recorte</translation>
    </message>
    <message>
        <source>Stroke Visibility</source>
        <translation>Mostrar seleção</translation>
    </message>
    <message>
        <source>Edge Radius</source>
        <translation>Raio</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Recuperar arestas</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>Repor</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Seleção</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>Visualização:</translation>
    </message>
    <message>
        <source>Tool Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Tool Hardness</source>
        <translation>Dureza</translation>
    </message>
    <message>
        <source>Threshold / Transition</source>
        <translation>Limiar / Transição</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavidade</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Difuminar</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Deslocar</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Dessaturação</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Desenhe os traços a excluir (vermelhos)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Desenhe os traços a incluir (azuis)</translation>
    </message>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Poucas marcas a excluir (vermelhas)</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Poucas marcas a incluir (azuis)</translation>
    </message>
    <message>
        <source>The included(blue) and excluded(red) marks lie on areas of the same colour, so they cannot be told apart. Please, mark areas whose colours differ, or mark closer to the edge between them</source>
        <translation>As marcas a incluir (azuis) e a excluir (vermelhas) estão sobre áreas da mesma cor e não é possível distingui-las. Marque áreas de cores diferentes, ou marque mais perto da aresta entre elas</translation>
    </message>
    <message>
        <source>The foreground layer or its mask is missing</source>
        <translation>Falta a camada de primeiro plano ou a sua máscara</translation>
    </message>
    <message>
        <source>Image not preprocessed</source>
        <translation>Imagem não pré-processada</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Desenhe os traços a excluir (vermelhos)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Desenhe os traços a incluir (azuis)</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>Brush size</source>
        <translation>Tamanho do pincel</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Dureza do pincel</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Repor predefinições</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamanho do pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O diâmetro do pincel em píxeis da imagem. Arraste o cursor ou escreva um valor; o contorno sobre a imagem mostra o tamanho no zoom atual.</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza do pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto do pincel pinta com intensidade total: a 100% o disco inteiro, com valores mais baixos a aresta esbate-se para o exterior.</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Repor predefinições&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Devolve os parâmetros da ferramenta aos valores iniciais.</translation>
    </message>
    <message>
        <source>STROKE_ERASE_MODE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Que marcas a borracha de traços remove: todas, ou apenas as vermelhas (a eliminar), as verdes (transição) ou as azuis (a manter).</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Stroke erase tool</comment>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>Erase All</source>
        <comment>Stroke erase tool</comment>
        <translation>Apagar tudo</translation>
    </message>
    <message>
        <source>Erase red only</source>
        <comment>Stroke erase tool</comment>
        <translation>Só vermelhos</translation>
    </message>
    <message>
        <source>Erase green only</source>
        <comment>Stroke erase tool</comment>
        <translation>Só verdes</translation>
    </message>
    <message>
        <source>Erase blue only</source>
        <comment>Stroke erase tool</comment>
        <translation>Só azuis</translation>
    </message>
    <message>
        <source>DesaturBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto cada passagem do pincel leva as cores para o cinzento. A 100% os píxeis cobertos perdem a cor por completo.</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Desfoque</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O raio do desfoque que o pincel aplica à aresta da máscara, em píxeis.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Amostragem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quando ativa, o pincel só apaga onde a cor se assemelha à cor sob o ponto onde o traço começou; &lt;b&gt;Tolerância&lt;/b&gt; define quão próxima tem de ser.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Tolerância</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Cores a manter</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Cores a eliminar</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidade manter/eliminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Os píxeis mais próximos de uma cor a eliminar do que o valor da esquerda ficam transparentes; os mais afastados do que o valor da direita mantêm a opacidade; entre ambos a opacidade varia gradualmente.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensibilidade</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aumenta ou reduz a opacidade parcial que o pincel calcula entre as cores a manter e a eliminar.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Limpar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O pincel só remove: os píxeis semelhantes a uma cor a eliminar ficam mais transparentes, nada fica mais opaco.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Calcular</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Calcular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O pincel calcula a opacidade a partir das duas listas, aumentando-a ou reduzindo-a.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Reparar</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Reparar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O pincel só restaura: os píxeis semelhantes a uma cor a manter ficam mais opacos, nada fica mais transparente.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Ajuste fino</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ajuste fino&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como a distância às cores a manter e a eliminar se converte em opacidade.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Recuperar primeiro plano</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recuperar primeiro plano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Corrige a cor dos píxeis parcialmente transparentes, removendo a tonalidade do fundo. Disponível no modo Calcular.</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Intensidade</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Com que força são corrigidas as cores dos píxeis parcialmente transparentes.</translation>
    </message>
    <message>
        <source>Use Lab</source>
        <translation>Usar Lab</translation>
    </message>
    <message>
        <source>COMPLEX_UseLab_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Usar Lab&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compara as cores no espaço de cor Lab, mais próximo da forma como o olho vê as diferenças, em vez de RGB.</translation>
    </message>
    <message>
        <source>Use Weights</source>
        <translation>Usar pesos</translation>
    </message>
    <message>
        <source>COMPLEX_UseWeights_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Usar pesos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dá às cores a manter as prioridades definidas na lista.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Adicionar</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrair</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Substituir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O traço cria uma nova seleção em lugar da atual.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Adicionar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O traço acrescenta à seleção atual.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtrair&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O traço retira da seleção atual.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolerância&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto uma cor pode diferir da cor sob o pincel e ainda entrar na seleção. Em 0 o pincel seleciona apenas o que cobre.</translation>
    </message>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Comandos de seleção&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abre os comandos da seleção atual: limpar a máscara dentro da seleção (Delete) ou fora dela (Ctrl+Delete), inverter a seleção (Ctrl+I) ou desmarcar (Ctrl+D).</translation>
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
        <translation>Seleção retangular</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Seleção elíptica</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Seleção à mão livre</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Seleção poligonal</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Refinar arestas</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Ferramenta Mão</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Ferramenta Zoom</translation>
    </message>
    <message>
        <source>Move Selection</source>
        <translation>Mover seleção</translation>
    </message>
    <message>
        <source>Process Velistrom</source>
        <translation>Processamento Velistrom</translation>
    </message>
    <message>
        <source>RectangleSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seleção retangular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arraste para selecionar um retângulo. Mantenha premido Shift para um quadrado, Alt para desenhar a partir do centro.</translation>
    </message>
    <message>
        <source>EllipseSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seleção elíptica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arraste para selecionar uma elipse. Mantenha premido Shift para um círculo, Alt para desenhar a partir do centro.</translation>
    </message>
    <message>
        <source>FreelinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seleção à mão livre&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arraste para desenhar à mão livre o contorno da seleção; ao soltar o botão, o contorno fecha-se.</translation>
    </message>
    <message>
        <source>PolylinesSelectionTool_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seleção poligonal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique para colocar os vértices de um polígono; faça duplo clique ou clique no primeiro vértice para o fechar.</translation>
    </message>
</context>
<context>
    <name>Velistrom</name>
    <message>
        <source>Velistrom preset</source>
        <translation>Predefinição do Velistrom</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Carregar predefinição de</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Guardar a predefinição atual como</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Teclas de atalho</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Faça duplo clique para alterar uma tecla de atalho</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinição</translation>
    </message>
</context>
</TS>
