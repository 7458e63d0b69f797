/*
 * Checks each form in Forms in turn: the file opens, its XML parses to the end, LoadSkin builds it
 * into a throwaway parent, it holds the named controls, and every "skin:" picture it names exists
 * in the folder. Each problem carries the path, a line (0 when none is known), what is wrong and a
 * remedy. A form that fails a step is not checked further, and a missing optional form gives no
 * problem at all.
 */
#include "ui/SkinCheck.h"

#include "platform/skin/SkinLoader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>
#include <QXmlStreamReader>

namespace SkinCheck {
namespace {

// One entry per form file the check knows of, with whether it must exist and the controls it must
// hold.
struct Form
{
    const char* file;
    bool required;               // a skin without it can't run (the pop-up's frame has a default)
    QList<const char*> controls; // what its window can't do without
};

// The windows' forms, and the control each needs: the player's way to close or leave it.
const QList<Form>& Forms()
{
    static const QList<Form> forms{
        {"FormLogin.xml", true, {"closebtn"}},  {"FormLoginBrowser.xml", true, {}},
        {"FormGame.xml", true, {"closebtn"}},   {"FormFullScreen.xml", true, {"fullscreenbtn"}},
        {"FormPopup.xml", false, {"closebtn"}},
    };
    return forms;
}

int LineOf(const QString& text, qsizetype at)
{
    // Counts the newlines before the offset; an offset anywhere in the third line gives 3.
    return int(text.left(at).count(u'\n')) + 1;
}

} // namespace

QList<settings::Problem> CheckFolder(const QString& folder)
{
    QList<settings::Problem> problems;
    const QDir dir(folder);
    for (const Form& form : Forms()) {
        const QString name = QString::fromLatin1(form.file);
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (form.required)
                problems.append({path, 0, QStringLiteral("is missing"),
                                 QStringLiteral("copy it from Vantor's skin/ folder and edit the copy")});
            continue;
        }
        const QByteArray bytes = file.readAll();
        const QString text = QString::fromUtf8(bytes);
        QXmlStreamReader xml(bytes);
        // Reads to the end or to the first error, whose line is then reported.
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError()) {
            problems.append({path, int(xml.lineNumber()),
                             QStringLiteral("doesn't parse: %1").arg(xml.errorString()),
                             QStringLiteral("open and save it in Qt Designer, or mend the XML")});
            continue;
        }
        // The parent lives on the stack, so everything LoadSkin builds under it goes at the end of
        // each loop pass.
        QWidget parent;
        const SkinLoadResult skin = LoadSkin(path, &parent, {});
        if (!skin.root) {
            problems.append({path, 0, QStringLiteral("is not a form: %1").arg(skin.error),
                             QStringLiteral("open and save it in Qt Designer")});
            continue;
        }
        for (const char* control : form.controls)
            if (!skin.root->findChild<QWidget*>(QString::fromLatin1(control)))
                problems.append(
                    {path, 0,
                     QStringLiteral("has no \"%1\": the player could not close or leave its window")
                         .arg(QString::fromLatin1(control)),
                     QStringLiteral("add a button named %1").arg(QString::fromLatin1(control))});
        // Captures what follows "skin:" up to a ")", a quote, whitespace or ";". For example,
        // url(skin:images/a.png) gives images/a.png, which is then checked relative to the skin
        // folder.
        static const QRegularExpression picture(QStringLiteral("skin:([^)\"'\\s;]+)"));
        for (auto it = picture.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (!QFile::exists(dir.filePath(match.captured(1))))
                problems.append({path, LineOf(text, match.capturedStart()),
                                 QStringLiteral("names a picture the skin lacks: %1").arg(match.captured(1)),
                                 QStringLiteral("put it in %1, or mend the name")
                                     .arg(dir.filePath(QStringLiteral("images")))});
        }
    }
    return problems;
}

} // namespace SkinCheck
