/*
 * Reads each setting from the ini file on demand through a table of entries. Every typed getter
 * passes its Id to ReadString or ReadInt, which take section, key and default from Entries() at
 * that index. The getter then turns the text or number into its type. Entries() is built once, on
 * first use, and the same table drives the settings check, so its order must stay that of Id.
 */
#include "settings/Settings.h"

#include "platform/desktop/ProgramFolder.h"
#include "platform/profile/ProfileReader.h"
#include "settings/FlashSockets.h"
#include "settings/HotKeyCode.h"
#include "settings/ProxySetting.h"

#include <cstdio>
#include <utility>

QString GetIniFilePath()
{
    return GetAppFolder() + QStringLiteral("Vantor.ini");
}

QString ReadIniString(const QString& section, const QString& key, const QString& defaultValue,
                      const QString& filePath)
{
    return profile::ReadProfileString(section, key, defaultValue,
                                      filePath.isEmpty() ? GetIniFilePath() : filePath);
}

int ReadIniInt(const QString& section, const QString& key, int defaultValue, const QString& filePath)
{
    return profile::ReadProfileInt(section, key, defaultValue,
                                   filePath.isEmpty() ? GetIniFilePath() : filePath);
}

QString DefaultHomeUrl()
{
    // The address is fixed when the program is built, from the VANTOR_HOME_URL macro.
    return QStringLiteral(VANTOR_HOME_URL);
}

QString DefaultLoginUrl()
{
    return QStringLiteral(VANTOR_LOGIN_URL);
}

namespace settings {
namespace {

enum Id
{
    kOfficial,
    kRecharge,
    kForum,
    kService,
    kGameLoginUrl,
    kGameParam,
    kGotoLoginPage,
    kFullScreenHotKey,
    kBossHotKey,
    kScreenshotHotKey,
    kKeepLogin,
    kPopupsInClient,
    kMaxInstances,
    kLog,
    kCacheSize,
    kPreload,
    kFlashSockets,
    kProxy,
};

QString ReadString(Id id)
{
    // Entries() is indexed by Id, so an entry placed differently in the two lists makes every
    // later reader take another setting's key and default.
    const Entry& entry = Entries().at(id);
    return ReadIniString(entry.section, entry.key, entry.defaultValue);
}

int ReadInt(Id id)
{
    const Entry& entry = Entries().at(id);
    // The default is kept as text and turned into a number here, so an absent BossHotKey reads as
    // 120.
    return ReadIniInt(entry.section, entry.key, entry.defaultValue.toInt());
}

} // namespace

const QList<Entry>& Entries()
{
    // In the order of Id.
    using Kind = Entry::Kind;
    // Built on the first call and kept for the run; the defaults of the four site buttons and the
    // login page come from the build-time addresses at that moment. Count entries carry their
    // range in the last two fields, here 0 to 99 and 0 to 2047.
    static const QList<Entry> entries{
        {QStringLiteral("Common"), QStringLiteral("official"), DefaultHomeUrl(), Kind::Address},
        {QStringLiteral("Common"), QStringLiteral("recharge"), DefaultHomeUrl(), Kind::Address},
        {QStringLiteral("Common"), QStringLiteral("forum"), DefaultHomeUrl(), Kind::Address},
        {QStringLiteral("Common"), QStringLiteral("service"), DefaultHomeUrl(), Kind::Address},
        {QStringLiteral("Common"), QStringLiteral("gameLoginUrl"), DefaultLoginUrl(), Kind::Address},
        {QStringLiteral("Common"), QStringLiteral("gameparam"), QStringLiteral("sid="), Kind::Text},
        {QStringLiteral("Common"), QStringLiteral("gotoLoginPage"), QStringLiteral("0"), Kind::Switch},
        {QStringLiteral("Config"), QStringLiteral("FullScreenHotKey"), QStringLiteral("27"), Kind::HotKey},
        {QStringLiteral("Config"), QStringLiteral("BossHotKey"), QStringLiteral("120"), Kind::HotKey},
        {QStringLiteral("Config"), QStringLiteral("ScreenshotHotKey"), QStringLiteral("0"), Kind::HotKey},
        {QStringLiteral("Config"), QStringLiteral("KeepLogin"), QStringLiteral("0"), Kind::Switch},
        {QStringLiteral("Config"), QStringLiteral("PopupsInClient"), QStringLiteral("1"), Kind::Switch},
        {QStringLiteral("Config"), QStringLiteral("MaxInstances"), QStringLiteral("0"), Kind::Count, 0, 99},
        {QStringLiteral("Config"), QStringLiteral("Log"), QStringLiteral("0"), Kind::Switch},
        {QStringLiteral("Config"), QStringLiteral("CacheSize"), QStringLiteral("1024"), Kind::Count, 0, 2047},
        {QStringLiteral("Cache"), QStringLiteral("Preload"), QString(), Kind::Relative},
        {QStringLiteral("Flash"), QStringLiteral("Sockets"), QString(), Kind::Sockets},
        {QStringLiteral("Network"), QStringLiteral("Proxy"), QString(), Kind::Proxy},
    };
    return entries;
}

QString OfficialUrl()
{
    return ReadString(kOfficial);
}

QString RechargeUrl()
{
    return ReadString(kRecharge);
}

QString ForumUrl()
{
    return ReadString(kForum);
}

QString ServiceUrl()
{
    return ReadString(kService);
}

QString GameLoginUrl()
{
    return ReadString(kGameLoginUrl);
}

QString GameMarker()
{
    return ReadString(kGameParam);
}

QString GotoLoginPage()
{
    return ReadString(kGotoLoginPage);
}

std::optional<QKeyCombination> FullScreenHotKey()
{
    return DecodeHotKey(ReadInt(kFullScreenHotKey), true);
}

std::optional<QKeyCombination> BossHotKey()
{
    return DecodeHotKey(ReadInt(kBossHotKey), false);
}

std::optional<QKeyCombination> ScreenshotHotKey()
{
    return DecodeHotKey(ReadInt(kScreenshotHotKey), false);
}

bool KeepLogin()
{
    // Only 1 turns this on, whereas PopupsInClient below takes any non-zero value: a written 2
    // leaves KeepLogin off but PopupsInClient on.
    return ReadInt(kKeepLogin) == 1;
}

bool PopupsInClient()
{
    return ReadInt(kPopupsInClient) != 0;
}

bool LogProblems()
{
    return ReadInt(kLog) == 1;
}

int MaxInstances()
{
    // A negative value is read as 0, that is, as no limit.
    return qMax(0, ReadInt(kMaxInstances));
}

qint64 CacheBytes()
{
    // The engine takes its bound as an int of bytes.
    constexpr int kMaxMegabytes = 2047;
    const int megabytes = ReadInt(kCacheSize);
    // Zero or a negative value gives 0 bytes.
    if (megabytes <= 0)
        return 0;
    if (megabytes > kMaxMegabytes) {
        // said lives for the whole run, so a too-large value is reported at the first read only,
        // though every read returns the cut value.
        static bool said = false;
        if (!std::exchange(said, true))
            std::fprintf(
                stderr,
                "vantor: Config/CacheSize=%d is more than the %d MB the cache can take; it takes %d\n",
                megabytes, kMaxMegabytes, kMaxMegabytes);
        // 2047 MB is 2,146,435,072 bytes, under the int bound of 2,147,483,647; 2048 MB would be
        // 2^31 and not fit.
        return qint64(kMaxMegabytes) * 1024 * 1024;
    }
    return qint64(megabytes) * 1024 * 1024;
}

QString PreloadList()
{
    // Surrounding blanks are dropped, so a value of only spaces reads as empty, meaning no list.
    return ReadString(kPreload).trimmed();
}

QList<flash::SocketEndpoint> FlashSockets()
{
    // Each call parses the text anew and writes its notes on stderr again.
    return ReadFlashSockets(ReadString(kFlashSockets));
}

std::optional<QNetworkProxy> Proxy()
{
    return ReadProxy(ReadString(kProxy));
}

} // namespace settings
