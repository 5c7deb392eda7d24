/*
 * Puts the program's message boxes, file choosers, print dialog and document opening behind one
 * DialogSeam reached through Dialogs(). The real implementation uses Qt's dialogs, and
 * SetDialogSeam can put another in its place, with null bringing the real one back. MessageBoxOk,
 * ShowMessage, ShowException and ShowCurrentException all go through the current seam, so
 * replacing it covers each of them. Opening a document waits a set time for xdg-open's exit
 * status, and SetOpenerVerdictTime can change that time.
 */
#include "dialogs.h"

#include "framework_error.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace velko {

namespace {

// How long the opener has to say that no viewer takes a document.
std::chrono::milliseconds openerVerdictTime{3000};

class RealDialogs final : public DialogSeam {
public:
    void messageBox(const MessageRequest& request) override
    {
        QMessageBox box(iconOf(request.icon), request.caption, request.text, QMessageBox::Ok);
        box.exec();
    }

    bool ask(const MessageRequest& request) override
    {
        QMessageBox box(QMessageBox::Question, request.caption, request.text, QMessageBox::Yes | QMessageBox::No);
        // No is the default, so Enter alone does not confirm.
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    QString openFileName(const FileRequest& request) override
    {
        return QFileDialog::getOpenFileName(nullptr, request.title, request.directory, request.filter);
    }

    QString saveFileName(const FileRequest& request) override
    {
        QFileDialog dialog(nullptr, request.title, request.directory, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(request.defaultSuffix);
        // The dialog does not confirm an overwrite; a cancel returns an empty string.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    }

    bool printDialog(QPrinter& printer) override
    {
        QPrintDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    }

    bool openDocument(const QString& path) override
    {
        // xdg-open tells of a file that no viewer takes only by its exit status, which openUrl
        // never sees (it starts xdg-open and returns). So it runs detached here and writes its
        // status; still running after a moment means it keeps a viewer in the foreground.
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        QTemporaryDir statusDir;
        // When xdg-open is not found or no temporary folder can be made, the desktop's own opening
        // gives the answer.
        if (opener.isEmpty() || !statusDir.isValid())
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        const QString status = statusDir.filePath(QStringLiteral("status"));
        // $0 is the opener, $1 the document and $2 the status file. The status is written beside
        // that file and renamed into place, so it appears only whole. Errors are silenced because
        // the folder is removed when this method returns, which may be before the opener ends.
        const QString script =
            QStringLiteral("\"$0\" \"$1\"; { echo $? > \"$2.new\" && mv \"$2.new\" \"$2\"; } 2>/dev/null");
        if (!QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, opener, path, status}))
            return false;
        QElapsedTimer waited;
        waited.start();
        // Polls every 20 ms for up to openerVerdictTime; at 3000 ms that is about 150 rounds.
        while (!QFile::exists(status) && waited.elapsed() < openerVerdictTime.count()) {
            QEventLoop pause; // the window keeps painting meanwhile
            QTimer::singleShot(20, &pause, &QEventLoop::quit);
            pause.exec();
        }
        QFile verdict(status);
        // No status file means the opener was still running when the wait ended, which counts as
        // opened.
        if (!verdict.open(QIODevice::ReadOnly))
            return true;
        // Only an exit status of 0 counts as opened.
        return verdict.readAll().trimmed() == "0";
    }

private:
    static QMessageBox::Icon iconOf(BoxIcon icon)
    {
        switch (icon) {
        case BoxIcon::Information: return QMessageBox::Information;
        case BoxIcon::Error: return QMessageBox::Critical;
        case BoxIcon::None: break;
        }
        return QMessageBox::NoIcon;
    }
};

RealDialogs realDialogs;
DialogSeam* current = &realDialogs;

} // namespace

DialogSeam& Dialogs() { return *current; }

// A null seam restores the real dialogs.
void SetDialogSeam(DialogSeam* seam) { current = seam ? seam : &realDialogs; }

std::chrono::milliseconds SetOpenerVerdictTime(std::chrono::milliseconds time)
{
    // Returns the previous time, so a caller can put it back.
    return std::exchange(openerVerdictTime, time);
}

void MessageBoxOk(const QString& text, const QString& caption, BoxIcon icon)
{
    Dialogs().messageBox({text, caption, icon});
}

void ShowMessage(const QString& text) { Dialogs().messageBox({text, ApplicationTitle, BoxIcon::None}); }

void ShowException(const QString& message) { Dialogs().messageBox({message, ApplicationTitle, BoxIcon::Error}); }

void ShowCurrentException()
{
    try {
        // Rethrows the exception being handled, so this must be called inside a catch handler.
        throw;
    } catch (const FrameworkError& e) {
        ShowException(QString::fromStdString(e.what()));
    } catch (...) {
        // Any other exception shows an empty message.
        ShowException(QString());
    }
}

} // namespace velko
