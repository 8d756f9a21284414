#include "gui/WarningDlg.h"

#include "gui/IlvexMessageBox.h"

#include "style/widgets/WidgetUtils.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

#include <algorithm>

// The dialog's form: object names and texts as the translations know them.
class Ui_WarningDlgClass {
public:
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* msgLabel = nullptr;
    QFrame* line = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* WarningDlgClass)
    {
        if (WarningDlgClass->objectName().isEmpty())
            WarningDlgClass->setObjectName(QStringLiteral("WarningDlgClass"));
        WarningDlgClass->resize(200, 100);
        QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        policy.setHeightForWidth(WarningDlgClass->sizePolicy().hasHeightForWidth());
        WarningDlgClass->setSizePolicy(policy);

        gridLayout = new QGridLayout(WarningDlgClass);
        gridLayout->setSpacing(0);
        gridLayout->setContentsMargins(11, 11, 11, 11);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setContentsMargins(0, 0, 0, 0);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(0);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        msgLabel = new QLabel(WarningDlgClass);
        msgLabel->setObjectName(QStringLiteral("msgLabel"));
        QSizePolicy labelPolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        labelPolicy.setHeightForWidth(msgLabel->sizePolicy().hasHeightForWidth());
        msgLabel->setSizePolicy(labelPolicy);
        msgLabel->setAlignment(Qt::AlignCenter);
        msgLabel->setWordWrap(true);
        horizontalLayout->addWidget(msgLabel);
        horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        gridLayout->addLayout(horizontalLayout, 0, 0, 1, 1);

        line = new QFrame(WarningDlgClass);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        gridLayout->addWidget(line, 1, 0, 1, 1);

        gridLayout->addItem(new QSpacerItem(6, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0, 1, 1);

        buttonBox = new QDialogButtonBox(WarningDlgClass);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        QSizePolicy boxPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        boxPolicy.setHeightForWidth(buttonBox->sizePolicy().hasHeightForWidth());
        buttonBox->setSizePolicy(boxPolicy);
        buttonBox->setMinimumSize(QSize(0, 24));
        gridLayout->addWidget(buttonBox, 3, 0, 1, 1);

        gridLayout->addItem(new QSpacerItem(6, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0, 1, 1);

        retranslateUi(WarningDlgClass);
        QMetaObject::connectSlotsByName(WarningDlgClass);
    }

    void retranslateUi(QDialog* WarningDlgClass)
    {
        // Placeholders: the static functions put the caller's title and text in.
        WarningDlgClass->setWindowTitle(QCoreApplication::translate("WarningDlgClass", "WarningDlg"));
        msgLabel->setText(QCoreApplication::translate("WarningDlgClass", "Question, Warning or Message"));
    }
};

WarningDlg::WarningDlg(QWidget* parent)
    : QDialog(parent, Ilvex::Style::dialogWindowFlags())
    , ui_(new Ui_WarningDlgClass)
{
    ui_->setupUi(this);
    ui_->buttonBox->setContentsMargins(6, 0, 6, 0);
    connect(ui_->buttonBox, &QDialogButtonBox::clicked, this, &WarningDlg::clickedButton);
    setMinimumWidth(300);
}

WarningDlg::~WarningDlg()
{
    delete ui_;
}

void WarningDlg::clickedButton(QAbstractButton* button)
{
    done(int(ui_->buttonBox->standardButton(button)));
}

int WarningDlg::ask(QWidget* parent, const QString& text, const QString& title, int buttons)
{
    WarningDlg dialog(parent);
    dialog.ui_->buttonBox->setStandardButtons(QDialogButtonBox::StandardButtons(QFlag(buttons)));
    dialog.ui_->buttonBox->setCenterButtons(true);
    // Return answers No (or Cancel), never the question's Yes.
    Ilvex::GUI::makeSafeAnswerDefault(dialog.ui_->buttonBox);
    dialog.setWindowTitle(title);
    dialog.ui_->msgLabel->setText(text);
    // The form's preset size keeps the window from growing with a wrapped
    // message: make it tall enough for every line at its width.
    dialog.ensurePolished();
    dialog.layout()->activate();
    const int width = dialog.width();
    dialog.resize(width, std::max(dialog.height(), dialog.heightForWidth(width)));
    return dialog.exec();
}

int WarningDlg::askYesNo(QWidget* parent, const QString& text, const QString& title)
{
    return ask(parent, text, title, QDialogButtonBox::Yes | QDialogButtonBox::No);
}

int WarningDlg::askYesNoCancel(QWidget* parent, const QString& text, const QString& title)
{
    return ask(parent, text, title, QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
}
