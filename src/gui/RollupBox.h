#pragma once

// A collapsible box: a header row with a title and an expander button above
// one content widget. Clicking the header or the expander folds the box to
// its header or unfolds it with an animated height. The box always has a
// fixed height computed from the header and the content, so a column of
// boxes moves as they open and close.

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;

namespace Ilvex::GUI {

// The header row; keeps its colours in step with the style.
class RollupHeaderWidget : public QWidget {
    Q_OBJECT

public:
    explicit RollupHeaderWidget(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void applyHeaderPalette();
};

// The height animation of a box: while running, fixes its parent box at the
// current value.
class cAnimationHelper : public QVariantAnimation {
    Q_OBJECT

public:
    explicit cAnimationHelper(QObject* parent = nullptr);

protected:
    void updateCurrentValue(const QVariant& value) override;
};

class RollupBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit RollupBox(QWidget* parent = nullptr);
    ~RollupBox() override;

    QString text() const;
    void setText(const QString& text);
    QToolButton* expanderButton() const { return expander_; }
    bool isExpanded() const { return expanded_; }
    void setAnimated(bool animated) { animated_ = animated; }
    bool isAnimated() const { return animated_; }
    void setContent(QWidget* widget, bool deleteOld);
    QWidget* content() const { return content_; }

    // The heights the box is fixed at: header alone, header and content.
    int collapsedHeight() const;
    int fullHeight() const;
    // Fixes the box (and its native window, if any) at the height.
    void fixHeight(int height);

    // For tests and callers that lay boxes out themselves.
    RollupHeaderWidget* header() const { return header_; }
    QWidget* contentHolder() const { return holder_; }
    QVariantAnimation* animation() const;

signals:
    void CheckClicked(bool flag);
    void expandChanged(bool val, bool animate);
    void expandClicked(bool val);

public slots:
    void setChecked(bool checked);
    void doExpand(bool val, bool animate = true);
    void doRollup(bool val, bool animate = true);

private slots:
    void OnExpandToggled(bool val);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    int contentHeight() const;
    void layOutContent();

    QWidget* parent_ = nullptr;
    cAnimationHelper* animation_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* expander_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    RollupHeaderWidget* header_ = nullptr;
    QWidget* holder_ = nullptr;
    QPointer<QWidget> content_;
    QCheckBox* checkBox_ = nullptr;
    bool expanded_ = false;
    bool animated_ = true;
    bool busy_ = true;
};

} // namespace Ilvex::GUI
