/*
 * Builds the four guideline actions and keeps their texts and status tips in the current language.
 * The constructor creates all four before it calls Retranslate, which uses each pointer without a
 * test, and then connects the same slot to languageChanged, so a language switch runs the same
 * code as the first setup.
 */
#include "dataview/tools/GuideToolWS.h"

#include "kernel/IlvexApplication.h"

#include <QAction>
#include <QCoreApplication>

namespace Ilvex::Document {

namespace {

// The status tip of an action: its rich text comes with the translations.
QString hint(const char* key)
{
    return QCoreApplication::translate("WorkSpace", key);
}

} // namespace

GuideToolWS::GuideToolWS(bool rulerMode) : rulerMode_(rulerMode)
{
    // The actions get no QObject parent, so the destructor has to delete them.
    actionDialog_ = new QAction();
    actionDelete_ = new QAction();
    actionClear_ = new QAction();
    actionLock_ = new QAction();
    actionLock_->setCheckable(true);
    Retranslate();
    // Without an application object the texts stay in the language of construction.
    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, &IlvexApplication::languageChanged, this, &GuideToolWS::Retranslate);
}

GuideToolWS::~GuideToolWS()
{
    delete actionLock_;
    delete actionClear_;
    delete actionDelete_;
    delete actionDialog_;
}

void GuideToolWS::Retranslate()
{
    actionDialog_->setText(QCoreApplication::translate("WorkSpace", "Guidelines Dialog..."));
    actionDialog_->setStatusTip(hint("GuidelinesDlg_HINT"));
    actionDelete_->setText(QCoreApplication::translate("WorkSpace", "Guideline Delete"));
    actionDelete_->setStatusTip(hint("GuidelineDelete_HINT"));
    actionLock_->setText(QCoreApplication::translate("WorkSpace", "Lock Guidelines"));
    actionLock_->setStatusTip(hint("LockGuidelines_HINT"));
    actionClear_->setText(QCoreApplication::translate("WorkSpace", "Clear Guidelines"));
    actionClear_->setStatusTip(hint("ClearGuidelines_HINT"));
}

} // namespace Ilvex::Document
