// Stored passwords in the desktop's keyring. The keyring tests run a private gnome-keyring on a
// D-Bus session of their own and look at every file under the test's home afterwards; the
// fallback tests run in a second run of this executable without any D-Bus session.
#include "private_keyring.h"

#include "ftp/ftp_options.h"
#include "ftp/ftp_sites.h"
#include "ftp/stored_passwords.h"
#include "ftp/ui/ftp_options_dialog.h"
#include "ftp/ui/ftp_sites_dialog.h"
#include "platform/qt/keychain_secret_store.h"
#include "platform/scripted/scripted_prompts.h"
#include "platform/scripted/scripted_secret_store.h"
#include "platform/settings_store.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace wertan;
using namespace wertan::test;

namespace {

// This run is the one without a D-Bus session.
bool fallbackRun() {
    return qEnvironmentVariableIsSet("WERTAN_KEYRING_FALLBACK_RUN");
}

std::unique_ptr<PrivateKeyring> keyring;

class KeyringEnvironment : public ::testing::Environment {
public:
    void SetUp() override { keyring = std::make_unique<PrivateKeyring>(!fallbackRun()); }
    void TearDown() override { keyring.reset(); }
};
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new KeyringEnvironment);

bool waitUntil(const std::function<bool()>& ready) {
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return ready();
}

// The files under the test's home that hold any of the texts.
QStringList filesHolding(const QStringList& texts) {
    QStringList found;
    QDirIterator it(keyring->home(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        for (const QString& text : texts)
            if (bytes.contains(text.toUtf8())) found << path + QStringLiteral(": ") + text;
    }
    return found;
}

ftp::FtpSite site(const char* name, const char* password) {
    ftp::FtpSite made;
    made.name = name;
    made.address = "ftp.example.pl";
    made.login = "jan";
    made.password = password;
    made.passwordInUse = true;
    return made;
}

// The program's FTP files as a run of it holds them: the site list and the connection settings,
// their passwords kept where StoredPasswords says.
struct ProgramRun {
    explicit ProgramRun(SecretStore* store)
        : passwords(store), sites(prompts, siteFile()),
          settings(QDir(keyring->home()).filePath(QStringLiteral(".config/ustawienia.ini"))),
          options(prompts, settings, optionsFile(), sites, keyring->home()) {
        QObject::connect(&passwords, &ftp::StoredPasswords::keyringUnavailable,
                         [this](const QString& note) { prompts.message(note); });
        sites.setStoredPasswords(&passwords);
        sites.createStep();
        options.setStoredPasswords(&passwords);
        options.createStep();
    }
    static QString siteFile() {
        return QDir(keyring->home()).filePath(QStringLiteral(".config/wertanphp/sftp.dat2"));
    }
    static QString optionsFile() {
        return QDir(keyring->home()).filePath(QStringLiteral(".config/wertanphp/ftp.dat2"));
    }
    bool settle() {
        // The keyring's answers, and the note that comes from the event loop after them.
        return waitUntil([this] { return passwords.idle(); }) && waitUntil([] {
                   QCoreApplication::processEvents();
                   return true;
               });
    }
    QStringList notes() const { return prompts.askedTexts(AskedPrompt::Kind::Message); }

    ScriptedPrompts prompts;
    ftp::StoredPasswords passwords;
    FtpSitesDialog sites;
    SettingsStore settings;
    FtpOptionsDialog options;
};

// Files as an earlier version left them: every password inside.
void writeOldFiles() {
    QDir().mkpath(QFileInfo(ProgramRun::siteFile()).path());
    QString error;
    ASSERT_TRUE(ftp::writeSiteFile(
        ProgramRun::siteFile(), {site("Pierwszy", "stare-haslo-1"), site("Drugi", "stare-haslo-2")}, &error))
        << error.toStdString();
    ftp::FtpOptions options;
    options.host = "ftp.example.pl";
    options.login = "jan";
    options.password = "haslo-opcji";
    ASSERT_TRUE(ftp::writeOptionsFile(ProgramRun::optionsFile(), options, &error)) << error.toStdString();
}

const QStringList kPasswords{QStringLiteral("stare-haslo-1"), QStringLiteral("stare-haslo-2"),
                             QStringLiteral("haslo-opcji"), QStringLiteral("nowe-haslo")};

std::optional<QString> readSecret(SecretStore& store, const QString& key) {
    std::optional<SecretAnswer> answer;
    QObject context;
    store.read(key, &context, [&answer](const SecretAnswer& given) { answer = given; });
    if (!waitUntil([&answer] { return answer.has_value(); })) return std::nullopt;
    if (answer->status != SecretAnswer::Status::Ok) return std::nullopt;
    return answer->secret;
}

} // namespace

// While the keyring answers no file under the user's folders holds a password: those an earlier
// version left in the files move into the keyring, new ones go there directly, and the next run
// gets them all back from it.
TEST(Keyring, PasswordsLeaveTheUsersFilesAndComeBackFromTheKeyring) {
    if (fallbackRun()) GTEST_SKIP() << "the run without a D-Bus session";
    ASSERT_TRUE(keyring->running()) << keyring->error().toStdString();
    writeOldFiles();
    KeychainSecretStore store;
    {
        ProgramRun first(&store);
        ASSERT_TRUE(first.settle());
        EXPECT_TRUE(first.passwords.keyringInUse());
        EXPECT_EQ(first.sites.sites().site(0).password, "stare-haslo-1");
        EXPECT_EQ(first.options.connectionSettings().password, "haslo-opcji");
        EXPECT_EQ(filesHolding(kPasswords), QStringList());
        EXPECT_EQ(readSecret(store, ftp::siteSecretKey(first.sites.sites().site(1))),
                  QStringLiteral("stare-haslo-2"));

        // A password typed for a site and confirmed.
        first.sites.sites().setCurrentIndex(1);
        first.sites.sites().setPassword("nowe-haslo");
        ASSERT_TRUE(first.sites.writeFile());
        ASSERT_TRUE(first.settle());
        EXPECT_EQ(filesHolding(kPasswords), QStringList());
        EXPECT_EQ(first.notes(), QStringList());
    }
    ProgramRun next(&store);
    ASSERT_TRUE(next.settle());
    EXPECT_EQ(next.sites.sites().site(0).password, "stare-haslo-1");
    EXPECT_EQ(next.sites.sites().site(1).password, "nowe-haslo");
    EXPECT_EQ(next.options.connectionSettings().password, "haslo-opcji");
    EXPECT_TRUE(next.options.form().savePassword);
    EXPECT_EQ(next.notes(), QStringList());
    // The site list keeps its records: names, logins and the password-in-use byte.
    ftp::SiteFileLoad onDisk = ftp::loadSiteFile(ProgramRun::siteFile());
    ASSERT_EQ(onDisk.sites.size(), 2u);
    EXPECT_EQ(onDisk.sites[1].name, "Drugi");
    EXPECT_TRUE(onDisk.sites[1].passwordInUse);
    EXPECT_EQ(onDisk.sites[1].password, "");
}

// A key's passphrase is remembered in the keyring and forgotten when it no longer opens the key.
TEST(Keyring, PassphraseIsRememberedAndForgotten) {
    if (fallbackRun()) GTEST_SKIP() << "the run without a D-Bus session";
    ASSERT_TRUE(keyring->running()) << keyring->error().toStdString();
    KeychainSecretStore store;
    ftp::StoredPasswords passwords(&store);
    const QString key = QStringLiteral("/home/jan/.ssh/id_ed25519");
    passwords.rememberPassphrase(key, QStringLiteral("zażółć gęślą jaźń"));
    ASSERT_TRUE(waitUntil([&] { return passwords.idle(); }));
    std::optional<std::optional<QString>> read;
    QObject context;
    passwords.readPassphrase(key, &context, [&read](std::optional<QString> given) { read = given; });
    ASSERT_TRUE(waitUntil([&] { return read.has_value(); }));
    EXPECT_EQ(*read, QStringLiteral("zażółć gęślą jaźń"));
    passwords.forgetPassphrase(key);
    ASSERT_TRUE(waitUntil([&] { return passwords.idle(); }));
    EXPECT_EQ(readSecret(store, ftp::passphraseSecretKey(key)), std::nullopt);
}

// Without a D-Bus session the passwords stay in the private files, as before, and the user is
// told once, however many passwords there are.
TEST(KeyringFallback, PasswordsStayInThePrivateFilesWithOneNote) {
    if (!fallbackRun()) GTEST_SKIP() << "runs in the run without a D-Bus session";
    writeOldFiles();
    KeychainSecretStore store;
    {
        ProgramRun first(&store);
        ASSERT_TRUE(first.settle());
        EXPECT_FALSE(first.passwords.keyringInUse());
        EXPECT_EQ(first.sites.sites().site(1).password, "stare-haslo-2");
        EXPECT_EQ(first.options.connectionSettings().password, "haslo-opcji");
        first.sites.sites().setCurrentIndex(1);
        first.sites.sites().setPassword("nowe-haslo");
        ASSERT_TRUE(first.sites.writeFile());
        ASSERT_TRUE(first.settle());
        ASSERT_EQ(first.notes().size(), 1) << first.notes().join('\n').toStdString();
        EXPECT_TRUE(first.notes()[0].startsWith(
            QStringLiteral("Systemowy magazyn haseł (Secret Service) nie odpowiada")));
        EXPECT_EQ(QFile::permissions(ProgramRun::siteFile()) & 0x0077, 0) << "readable by others";
    }
    EXPECT_EQ(filesHolding({QStringLiteral("stare-haslo-1"), QStringLiteral("nowe-haslo"),
                            QStringLiteral("haslo-opcji")})
                  .size(),
              3);
    ProgramRun next(&store);
    ASSERT_TRUE(next.settle());
    EXPECT_EQ(next.sites.sites().site(1).password, "nowe-haslo");
    EXPECT_EQ(next.options.connectionSettings().password, "haslo-opcji");
}

// The run without a D-Bus session: this executable again, with the fallback tests only.
TEST(KeyringFallback, RunsWithoutAnyDBusSession) {
    if (fallbackRun()) GTEST_SKIP() << "this is that run";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WERTAN_KEYRING_FALLBACK_RUN"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KeyringFallback.PasswordsStayInThePrivateFilesWithOneNote")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// The keyring stops answering in the middle of a run: what it was to keep goes back into the
// files, with the note.
TEST(StoredPasswords, KeyringThatStopsAnsweringHandsThePasswordsBackToTheFiles) {
    if (fallbackRun()) GTEST_SKIP() << "the run without a D-Bus session";
    writeOldFiles();
    ScriptedSecretStore store;
    ProgramRun run(&store);
    ASSERT_TRUE(run.settle());
    EXPECT_EQ(filesHolding({QStringLiteral("stare-haslo-1")}), QStringList());
    store.setUnavailable(QStringLiteral("usługa zakończyła pracę"));
    run.sites.sites().setCurrentIndex(0);
    run.sites.sites().setPassword("nowe-haslo");
    ASSERT_TRUE(run.sites.writeFile());
    ASSERT_TRUE(run.settle());
    EXPECT_FALSE(run.passwords.keyringInUse());
    EXPECT_EQ(filesHolding({QStringLiteral("nowe-haslo"), QStringLiteral("stare-haslo-2")}).size(), 2);
    ASSERT_EQ(run.notes().size(), 1);
    EXPECT_TRUE(run.notes()[0].contains(QStringLiteral("usługa zakończyła pracę")));
}

// The move into the keyring ends with the site file written without the password, also while
// another request (the connection settings' password, fetched) ends after it.
TEST(StoredPasswords, PasswordsMovedWhileAnotherRequestRunsLeaveTheFile) {
    if (fallbackRun()) GTEST_SKIP() << "the run without a D-Bus session";
    writeOldFiles();
    QString error;
    ftp::FtpOptions withoutPassword;
    ASSERT_TRUE(ftp::writeOptionsFile(ProgramRun::optionsFile(), withoutPassword, &error))
        << error.toStdString();
    ScriptedSecretStore store;
    store.setSecret(ftp::optionsSecretKey(), QStringLiteral("haslo-opcji"));
    ProgramRun run(&store);
    ASSERT_TRUE(run.settle());
    EXPECT_EQ(filesHolding(kPasswords), QStringList());
    EXPECT_EQ(run.sites.sites().site(0).password, "stare-haslo-1");
    EXPECT_EQ(run.options.connectionSettings().password, "haslo-opcji");
}
