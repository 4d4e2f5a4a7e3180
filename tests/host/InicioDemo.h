#pragma once
// The demo as the launcher opens it for a company: the loopback services started on the demo database and
// written into its tables, their settings folder the module's host folder, the session rows the host writes
// (user, company, language), the module loaded and given the connection. The demo journey tests share it.
#include "host/DemoServicos.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

namespace korva::test {

// An empty text when the demo is up; the reason otherwise.
inline QString iniciaDemo(db::Connection &c, host::DemoServicos &servicos, const QString &pasta, int empresa)
{
    QString erro;
    if (!servicos.inicia(c, pasta, 0, &erro))
        return erro.isEmpty() ? QStringLiteral("os serviços de demonstração não iniciaram") : erro;
    core::ModuleSettings::setHostFolder(pasta);
    c.execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"), db::Params{{QStringLiteral("empresa"), double(empresa)}});
    int ordem = 1;
    for (const auto &[nome, valor] :
         {std::pair{"USER NAME", c.user()}, {"DEFAULT COMPANY", QString::number(empresa)}, {"LANGUAGE", QStringLiteral("1")}})
        c.execute(QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE, C_VALUE) VALUES (:N, :O, :V)"),
                  db::Params{{QStringLiteral("N"), QString(QStringLiteral("*BDE*") + QLatin1String(nome))}, {QStringLiteral("O"), ordem++},
                             {QStringLiteral("V"), valor}});
    shell::load();
    ::DBSync(nullptr, &c, nullptr);
    return QString();
}

// A console's file output (what it hands to the viewer or the printer) kept in `destino` instead of shown.
inline std::function<bool(const QString &, bool)> guardaArquivoEm(QByteArray &destino)
{
    return [&destino](const QString &arquivo, bool) {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly))
            destino = f.readAll();
        return true;
    };
}

// The DANFE a console handed over is a PDF whose bar code, read from its rendered first page, is `chave`; the
// page kept as the picture `figura` when pictures are asked for (none: not kept).
inline void esperaChaveNoDanfe(const QByteArray &danfe, const QString &chave, const QString &figura = QString())
{
    QString falta;
    if (!PdfExterno::ferramentas(falta)) {
        ADD_FAILURE() << falta.toStdString() << " não instalado";
        return;
    }
    const PdfExterno pdf(danfe);
    EXPECT_TRUE(pdf.simbolos(1).contains(QStringLiteral("CODE-128:") + chave)) << pdf.simbolos(1).join(QLatin1Char(' ')).toStdString();
    if (!figura.isEmpty())
        keepShotFile(pdf.png(1, 110), figura);
}

// The demo database as the launcher makes it, opened for `Empresa` with the launcher's stand-ins; a dialog
// nobody scripted fails the test.
template<int Empresa>
class DemoNaEmpresa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogos = std::make_unique<core::DialogScript>([](const QString &t) { ADD_FAILURE() << "unexpected: " << t.toStdString(); });
        banco = freshDatabase(true);
        ASSERT_TRUE(pasta.isValid());
        const QString erro = iniciaDemo(conn(), servicos, pasta.path(), Empresa);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        conn().session().setEmpresa(Empresa);
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ::LibExit();
        shell::unload();
        core::ModuleSettings::setHostFolder(QString());
        dialogos.reset();
        banco = {};
    }
    db::Connection &conn() { return *banco.connection; }

    std::unique_ptr<core::DialogScript> dialogos;
    FreshDatabase banco;
    QTemporaryDir pasta;
    host::DemoServicos servicos;
};

} // namespace korva::test
