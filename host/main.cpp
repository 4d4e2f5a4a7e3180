// Launcher: stands in for the host ERP executable. Opens the database, writes the session rows, loads the
// module and calls its entry points.

#include "host/BancoInformado.h"
#include "host/DemoServicos.h"
#include "host/JanelaHost.h"
#include "platform/core/ModuleSettings.h"
#include "platform/fiscal_print/Instalacao.h"
#include "platform/ui/ScreenDialogs.h"
#include "platform/db/Connection.h"
#include "standins/DemoData.h"
#include "standins/Schema.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using DBSyncFn = void (*)(void *, korva::db::Connection *, void *);
using ExNotaEntradaFn = void (*)(void *, bool);
using LibExitFn = void (*)();

QString randomPassword()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString s;
    for (int i = 0; i < 20; ++i)
        s += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return s;
}

QString modulePath()
{
    const QString env = qEnvironmentVariable("KORVA_MODULE");
    if (!env.isEmpty())
        return env;
    const QDir dir(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {dir.filePath(QStringLiteral("libkorva_compras.so")),
                                     dir.filePath(QStringLiteral("../shell/libkorva_compras.so"))})
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    return dir.filePath(QStringLiteral("libkorva_compras.so"));
}

void fail(const QString &text, bool interactive)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    if (interactive)
        QMessageBox::critical(nullptr, QStringLiteral("Compras"), text);
}

void warn(const QString &text, bool interactive)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    if (interactive)
        QMessageBox::warning(nullptr, QStringLiteral("Compras"), text);
}

// A settings file that holds a password is readable by its user alone (0600), before and after it is written.
void makePrivate(const QString &file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.exists() && f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The demo's folders and the database files in them (the attached schemas' and the journals beside the main
// file) hold the plant's passwords: their user's alone, also those an older launcher made readable by others.
void makeDemoFolderPrivate(const QString &folder)
{
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDir dir(folder);
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden))
        if (f.fileName().startsWith(QLatin1String("korva_demo.db")))
            QFile::setPermissions(f.filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The demo database: created with the stand-in schema, demo data and a clerk's login on first use.
korva::db::ConnectionSettings demoDatabase(QSettings &settings)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    makeDemoFolderPrivate(folder);
    korva::db::ConnectionSettings s;
    s.target = QDir(folder).filePath(QStringLiteral("korva_demo.db"));
    const bool fresh = !QFileInfo::exists(s.target) || settings.value(QStringLiteral("demo/senha")).toString().isEmpty();
    {
        auto admin = korva::db::Connection::open(korva::db::ConnectionSettings{s.target, {}, {}});
        korva::standins::installSchema(*admin);
        korva::standins::installDemoData(*admin);
        if (fresh) {
            const QString password = randomPassword();
            korva::standins::createDatabaseUser(*admin, QStringLiteral("COMPRAS"), password);
            makePrivate(settings.fileName());
            settings.setValue(QStringLiteral("demo/senha"), password);
            settings.sync();
        }
    }
    makePrivate(settings.fileName());
    makeDemoFolderPrivate(folder);
    s.user = QStringLiteral("COMPRAS");
    s.password = settings.value(QStringLiteral("demo/senha")).toString();
    return s;
}

// The folder of the demo's service settings ("nfeConfig.ini", ...), which becomes the module's host folder;
// the deployment files beside the launcher go along.
QString demoServicesFolder()
{
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("servicos-demo"));
    QDir().mkpath(folder);
    // The components' settings in it carry passwords.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDir exe(QCoreApplication::applicationDirPath());
    for (const char *name : {"korva.ini", "traducaodevexpress.ini"}) {
        const QString source = exe.filePath(QLatin1String(name));
        const QString target = QDir(folder).filePath(QLatin1String(name));
        QFile::remove(target);
        // korva.ini may carry the role's password: the copy is private like the demo's own settings.
        if (QFileInfo::exists(source) && QFile::copy(source, target))
            makePrivate(target);
    }
    return folder;
}

// The connection target without its password, for the session rows.
QString withoutPassword(const QString &target)
{
    const QString t = target.trimmed();
    if (t.startsWith(QLatin1String("postgresql://")) || t.startsWith(QLatin1String("postgres://"))) {
        QUrl url(t);
        url.setPassword(QString());
        return url.toString();
    }
    QString out = t;
    static const QRegularExpression password(QStringLiteral("(^|\\s)password\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S+)"));
    out.remove(password);
    return out.trimmed();
}

void writeSessionRows(korva::db::Connection &c, const QList<QPair<QString, QString>> &params)
{
    int order = 1;
    for (const auto &[name, value] : params)
        c.execute(QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE, C_VALUE) VALUES (:N, :O, :V)"),
                  korva::db::Params{{QStringLiteral("N"), QString(QStringLiteral("*BDE*") + name)}, {QStringLiteral("O"), order++}, {QStringLiteral("V"), value}});
}

// The launcher's own check of a build (`--verificar`): the module's first window must show rows of the
// database within the time allowed, with no message box in the way; it is then closed and the launcher ends
// with 0. Anything else ends it with 5 and says what was seen.
void verificaJanelaInicial(int limiteMs)
{
    auto *timer = new QTimer(qApp);
    auto *relogio = new QElapsedTimer;
    relogio->start();
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, relogio, limiteMs] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto *caixa = qobject_cast<QMessageBox *>(w)) {
                std::fprintf(stderr, "Verificação: a mensagem \"%s\" apareceu ao abrir o módulo.\n", qPrintable(caixa->text()));
                timer->stop();
                QCoreApplication::exit(5);
                return;
            }
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            for (const QAbstractItemView *v : w->findChildren<QAbstractItemView *>()) {
                if (!v->isVisible() || !v->model() || v->model()->rowCount() == 0)
                    continue;
                std::printf("Verificação: janela \"%s\" aberta com %d linhas.\n", qPrintable(w->windowTitle()), v->model()->rowCount());
                std::fflush(stdout);
                timer->stop();
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (t->isVisible())
                        t->close();
                QCoreApplication::exit(0);
                return;
            }
        }
        if (relogio->elapsed() > limiteMs) {
            std::fprintf(stderr, "Verificação: nenhuma janela com linhas em %d s.\n", limiteMs / 1000);
            timer->stop();
            QCoreApplication::exit(5);
        }
    });
    timer->start();
}

} // namespace

int main(int argc, char **argv)
{
    // What the launcher and the module write (the embedded database with the plant's passwords, the settings,
    // the certificates, the documents) is its user's alone: files 0600, folders 0700.
    ::umask(S_IRWXG | S_IRWXO);
    // The check of a build runs without a display.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--verificar") == 0)
            qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korva::ui::installScreenDialogs();
    // The DANFE and DANFCE the demo's document manager serves are the fiscal kit's.
    korva::fiscalprint::instalaDocumentosAuxiliares();
    QCoreApplication::setOrganizationName(QStringLiteral("Korva"));
    QCoreApplication::setApplicationName(QStringLiteral("korva-compras"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Módulo de compras: notas de entrada de fornecedores."));
    cli.addHelpOption();
    const QCommandLineOption dbOpt(QStringLiteral("db"), QStringLiteral("Banco de dados: arquivo SQLite ou conexão PostgreSQL."), QStringLiteral("destino"));
    const QCommandLineOption userOpt(QStringLiteral("usuario"), QStringLiteral("Usuário do banco (senha em KORVA_DB_PASSWORD)."), QStringLiteral("usuario"));
    const QCommandLineOption empresaOpt(QStringLiteral("empresa"), QStringLiteral("Empresa atual (padrão 1)."), QStringLiteral("codigo"), QStringLiteral("1"));
    const QCommandLineOption languageOpt(QStringLiteral("idioma"), QStringLiteral("1 português, 2 espanhol, 3 inglês."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption modalOpt(QStringLiteral("modal"), QStringLiteral("Abre a janela de notas de entrada de forma modal."));
    const QCommandLineOption installOpt(QStringLiteral("instalar-demo"), QStringLiteral("Cria no banco de --db o esquema e os dados de demonstração que faltam."));
    const QCommandLineOption quitOpt(QStringLiteral("fechar-apos"), QStringLiteral("Fecha a janela após N milissegundos (verificação automática)."), QStringLiteral("ms"));
    // For the build's own check only (scripts and CI): not listed by --help.
    QCommandLineOption smokeOpt(QStringLiteral("verificar"), QStringLiteral("Abre a janela inicial sem tela, confere que mostra linhas e fecha."));
    smokeOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    cli.addOptions({dbOpt, userOpt, empresaOpt, languageOpt, modalOpt, installOpt, quitOpt, smokeOpt});
    cli.process(app);
    const bool smoke = cli.isSet(smokeOpt);
    const bool interactive = !cli.isSet(quitOpt) && !smoke;

    std::unique_ptr<korva::db::Connection> connection;
    std::unique_ptr<korva::host::DemoServicos> servicos;
    try {
        QSettings settings;
        korva::db::ConnectionSettings s;
        if (cli.isSet(dbOpt)) {
            s.target = cli.value(dbOpt);
            s.user = cli.value(userOpt);
            s.password = qEnvironmentVariable("KORVA_DB_PASSWORD");
        } else {
            s = demoDatabase(settings);
        }
        connection = korva::db::Connection::open(s);
        if (cli.isSet(dbOpt))
            korva::host::preparaBancoInformado(*connection, cli.isSet(installOpt));
        // On the demo plant the tax authority and the document manager are loopback stand-ins.
        if (korva::standins::isDemoDatabase(*connection)) {
            servicos = std::make_unique<korva::host::DemoServicos>();
            const QString folder = demoServicesFolder();
            QString erro;
            if (servicos->inicia(*connection, folder, korva::host::DemoServicos::portaConfigurada(*connection), &erro)) {
                korva::core::ModuleSettings::setHostFolder(folder);
            } else {
                servicos.reset();
                warn(QStringLiteral("Os serviços de demonstração (SEFAZ e gerenciador de documentos) não foram iniciados: %1 "
                                    "Consultas e manifestações não funcionarão nesta sessão.")
                         .arg(erro),
                     interactive);
            }
        }
        connection->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                            korva::db::Params{{QStringLiteral("empresa"), cli.value(empresaOpt).toDouble()}});
        // The password stays in this process: the module never needs the host's own.
        writeSessionRows(*connection, {{QStringLiteral("SERVER NAME"), withoutPassword(s.target)},
                                       {QStringLiteral("USER NAME"), connection->user()},
                                       {QStringLiteral("DEFAULT COMPANY"), cli.value(empresaOpt)},
                                       {QStringLiteral("LANGUAGE"), cli.value(languageOpt)}});
    } catch (const std::exception &e) {
        fail(QStringLiteral("Não foi possível abrir o banco de dados: %1").arg(QString::fromUtf8(e.what())), interactive);
        return 2;
    }

    const QString path = modulePath();
    void *lib = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fail(QStringLiteral("Não foi possível carregar o módulo %1: %2").arg(path, QString::fromLocal8Bit(dlerror())), interactive);
        return 3;
    }
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
    auto exNotaEntrada = reinterpret_cast<ExNotaEntradaFn>(dlsym(lib, "Ex_F_Nota_Entrada_Novo"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
    // The document manager's factory, as the host's other modules call it.
    korva::host::FabricaGerenciadorEdoc fabrica;
    fabrica.criar = reinterpret_cast<decltype(fabrica.criar)>(dlsym(lib, "CriarGerenciadorEdoc"));
    fabrica.libera = reinterpret_cast<decltype(fabrica.libera)>(dlsym(lib, "LiberaGerenciadorEdoc"));
    if (!dbSync || !exNotaEntrada || !libExit || !fabrica.criar || !fabrica.libera) {
        fail(QStringLiteral("O módulo %1 não exporta as rotinas esperadas.").arg(path), interactive);
        return 3;
    }

    int rc = 0;
    try {
        dbSync(nullptr, connection.get(), nullptr);
        if (cli.isSet(quitOpt)) {
            const int ms = cli.value(quitOpt).toInt();
            // Closes what is shown every `ms`: on a slow machine the module's window may be shown after the
            // first tick, and the launcher must still close by itself once it is.
            auto *fecha = new QTimer(&app);
            fecha->setInterval(ms);
            QObject::connect(fecha, &QTimer::timeout, &app, [] {
                static bool fechou = false;
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->isVisible()) {
                        w->close();
                        fechou = true;
                    }
                // Once something was shown and closed, the launcher ends even if no window's closing ends it.
                // The request is made again on every tick: one made while a dialog's own loop runs (the
                // module showing a message while its window opens) ends that loop only, not the main one.
                if (fechou)
                    QCoreApplication::quit();
            });
            fecha->start();
        }
        if (smoke)
            verificaJanelaInicial(120000);
        const bool modal = cli.isSet(modalOpt) && !smoke;
        // The host's own menu of the documents its other modules hand the module's document manager.
        std::unique_ptr<korva::host::JanelaHost> janelaHost;
        if (!smoke) {
            janelaHost = std::make_unique<korva::host::JanelaHost>(*connection, cli.value(empresaOpt).toInt(), fabrica);
            janelaHost->resize(760, 240);
            janelaHost->show();
        }
        exNotaEntrada(nullptr, modal);
        if (!modal)
            rc = app.exec();
        janelaHost.reset();
        libExit();
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()), interactive);
        rc = 4;
    }
    dlclose(lib);
    servicos.reset();
    connection.reset();
    return rc;
}
