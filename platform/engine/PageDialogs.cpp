#include "platform/engine/PageDialogs.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWebEngineView>

namespace engine {
namespace {

// An origin that opens more dialogs than this within the window gets no more in this browser.
constexpr int kDialogsPerWindow = 3;
constexpr qint64 kDialogWindowMs = 10'000;
// A page's text in a dialog is cut here; the dialog is for a short message, not a document.
constexpr int kDialogTextLimit = 2000;

// The engine asks "leave this page?" through the confirm dialog, with this text of its own.
bool IsLeavePageQuestion(const QString& msg)
{
    return msg == QCoreApplication::translate(
                      "QWebEnginePage",
                      "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

} // namespace

QWidget* VisibleWindowOf(const QWebEnginePage& page)
{
    QWebEngineView* view = QWebEngineView::forPage(&page);
    return view && view->isVisible() ? view->window() : nullptr;
}

bool PageDialogs::MayShow(const QUrl& securityOrigin)
{
    const QString origin = securityOrigin.toString();
    if (m_silencedOrigins.contains(origin) || !VisibleWindowOf(m_page))
        return false;
    auto bound = m_bounds.find(origin);
    if (bound == m_bounds.end())
        bound = m_bounds.insert(origin, RateBound(kDialogsPerWindow, kDialogWindowMs));
    if (!bound->Pass()) {
        m_silencedOrigins.insert(origin);
        m_bounds.erase(bound);
        return false;
    }
    return true;
}

void PageDialogs::Alert(const QUrl& securityOrigin, const QString& msg)
{
    if (!MayShow(securityOrigin))
        return;
    // Modal to the page's own window only: the other windows and their buttons keep working.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Information, securityOrigin.host(), msg.left(kDialogTextLimit),
                        QMessageBox::Ok, VisibleWindowOf(m_page));
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->exec();
    delete box.data();
}

bool PageDialogs::Confirm(const QUrl& securityOrigin, const QString& msg)
{
    // A silenced or hidden page is let go when it asks to stay: it can't hold the player on it.
    const bool leaveQuestion = IsLeavePageQuestion(msg);
    if (!MayShow(securityOrigin))
        return leaveQuestion;
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, securityOrigin.host(), msg.left(kDialogTextLimit),
                        QMessageBox::Ok | QMessageBox::Cancel, VisibleWindowOf(m_page));
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    const bool accepted = box->exec() == QMessageBox::Ok && box;
    delete box.data();
    return accepted;
}

bool PageDialogs::Prompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                         QString* result)
{
    if (!MayShow(securityOrigin)) {
        result->clear(); // answered with an empty text
        return true;
    }
    QPointer<QInputDialog> dialog = new QInputDialog(VisibleWindowOf(m_page));
    dialog->setWindowTitle(securityOrigin.host());
    dialog->setLabelText(msg.left(kDialogTextLimit));
    dialog->setTextValue(defaultValue.left(kDialogTextLimit));
    dialog->setWindowModality(Qt::WindowModal);
    const bool accepted = dialog->exec() == QDialog::Accepted && dialog;
    *result = accepted ? dialog->textValue() : QString();
    delete dialog.data();
    return accepted;
}

} // namespace engine
