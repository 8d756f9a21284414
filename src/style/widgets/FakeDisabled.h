#pragma once

// The fake-disabled state: a panel that is disabled for input while, say, a
// popup editor is open over it, yet keeps looking enabled. The panel carries
// "FakeDisabled" (presence counts), which the styles read when they draw;
// its palette's disabled group is made equal to the active group, so that
// text drawn by the toolkit stays as it was. Widgets whose palette this code
// replaced carry "FakePalette" and get their inherited palette back when the
// mark is removed.

class QObject;
class QPalette;
class QWidget;

namespace Ilvex::Style {

// state 1 marks the widget (and fakes the palettes of its sub-tree when
// recursive), -1 removes the mark and the fake palettes; any other state,
// a null object or an object that is not a widget changes nothing. Nothing
// is enabled or disabled by it.
void setFakeDisabled(QObject* object, int state, bool recursive);

// Sets `palette` on a marked widget, the style's standard palette on an
// explicitly disabled one inside the marked tree (it keeps looking
// disabled, and its children are left as they are), and walks the children
// when recursive. A widget whose owner set its palette is left alone with
// its children.
void applyFakePalette(QWidget* widget, const QPalette& palette, bool recursive);

// Gives the widget (and its child widgets when recursive) back its
// inherited palette where this code had replaced it.
void clearFakePalette(QWidget* widget, bool recursive);

} // namespace Ilvex::Style
