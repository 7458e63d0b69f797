// The check of a skin folder before it ships: Vantor's own skin passes; a copy broken one way at a
// time gives the problem it must, with its file and, where it has one, its line.
#include "ui/SkinCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

const QString kSkin = QStringLiteral(VANTOR_SOURCE_DIR "/skin");
// The windows' library brings the engine, which wants this before the application object.
const bool kSharedContexts = (QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts), true);

bool CopySkin(const QString& to)
{
    QDir().mkpath(to + QStringLiteral("/images"));
    for (const QString& name : QDir(kSkin).entryList({QStringLiteral("*.xml")}, QDir::Files))
        if (!QFile::copy(kSkin + u'/' + name, to + u'/' + name))
            return false;
    for (const QString& name : QDir(kSkin + QStringLiteral("/images")).entryList(QDir::Files))
        if (!QFile::copy(kSkin + QStringLiteral("/images/") + name, to + QStringLiteral("/images/") + name))
            return false;
    return true;
}

void Edit(const QString& path, const std::function<QByteArray(QByteArray)>& change)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = change(file.readAll());
    file.close();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

class TestSkinCheck final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void vantorsSkinPasses()
    {
        const auto problems = SkinCheck::CheckFolder(kSkin);
        QVERIFY2(problems.isEmpty(),
                 qPrintable(problems.isEmpty() ? QString() : settings::Describe(problems[0])));
    }

    void brokenSkins_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("change"); // what is done to it
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("no close button") << "FormGame.xml"
                                         << "rename closebtn" << 0 << "has no \"closebtn\"";
        QTest::newRow("no way out of full screen")
            << "FormFullScreen.xml"
            << "rename fullscreenbtn" << 0 << "has no \"fullscreenbtn\"";
        QTest::newRow("broken XML") << "FormLogin.xml"
                                    << "cut" << 3 << "doesn't parse";
        QTest::newRow("missing picture") << "FormLogin.xml"
                                         << "picture" << 5 << "names a picture the skin lacks";
        QTest::newRow("missing form") << "FormLoginBrowser.xml"
                                      << "remove" << 0 << "is missing";
    }

    void brokenSkins()
    {
        QFETCH(QString, file);
        QFETCH(QString, change);
        QFETCH(int, line);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(CopySkin(dir.path()));
        const QString path = dir.filePath(file);
        if (change == u"remove") {
            QVERIFY(QFile::remove(path));
        } else {
            Edit(path, [&](QByteArray text) {
                if (change.startsWith(u"rename "))
                    return text.replace(QByteArray("name=\"" + change.mid(7).toLatin1() + "\""),
                                        "name=\"renamed\"");
                if (change == u"cut") // three lines of a form, and half a fourth
                    return text.left(text.indexOf('\n', text.indexOf('\n', text.indexOf('\n') + 1) + 1) + 20);
                return text.replace("skin:images/close.svg", "skin:images/gone.svg");
            });
        }
        const auto problems = SkinCheck::CheckFolder(dir.path());
        QVERIFY(!problems.isEmpty());
        QCOMPARE(problems[0].file, path);
        QVERIFY2(problems[0].message.contains(message), qPrintable(problems[0].message));
        if (line > 0)
            QVERIFY2(problems[0].line >= line, qPrintable(settings::Describe(problems[0])));
    }

    void aSkinWithoutThePopupFramePasses()
    {
        QTemporaryDir dir;
        QVERIFY(CopySkin(dir.path()));
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("FormPopup.xml"))));
        QVERIFY(SkinCheck::CheckFolder(dir.path()).isEmpty());
    }
};

QTEST_MAIN(TestSkinCheck)
#include "tst_skincheck.moc"
