#pragma once

#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "tests/support/Files.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace korva::test {

inline QString dadosServicos(const QString &nome)
{
    return QStringLiteral(KORVA_FISCAL_SERVICES_FIXTURES "/") + nome;
}

// A fresh database reached as "Data_Base", a dialog script that fails the test on any dialog it was not
// told about, and one entry invoice: number 4471 of 05/03/2026 from the supplier "FRIGORÍFICO BOM BOI
// LTDA", total 1920.50, with three items (10 x 12.50, 4 x 150.00, 2.5 x 478.00).
class ServicosFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogs = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        m_db = freshDatabase();
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        database->attach(m_db.connection.get());
        exec("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (77, 'FRIGORÍFICO BOM BOI LTDA')");
        conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, "
                                      "DATA_EMISSAO, VALOR_TOTAL, OBSERVACOES) VALUES (900, 1, 77, 4471, :DATA, 1920.50, :OBS)"),
                       db::Params{{QStringLiteral("DATA"), QDate(2026, 3, 5).startOfDay()},
                                  {QStringLiteral("OBS"), QStringLiteral("Carga <frágil> & refrigerada")}});
        const char *itens[][4] = {{"1", "CX-PICANHA", "10", "12.50"}, {"2", "CX-ALCATRA", "4", "150.00"}, {"3", "CX-COSTELA", "2.5", "478.00"}};
        for (const auto &i : itens)
            conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                                          "QUANTIDADE, VALOR_UNITARIO) VALUES (:ID, 900, :MAT, :QTD, :VALOR)"),
                           db::Params{{QStringLiteral("ID"), QString::fromLatin1(i[0]).toInt()},
                                      {QStringLiteral("MAT"), QString::fromLatin1(i[1])},
                                      {QStringLiteral("QTD"), QString::fromLatin1(i[2]).toDouble()},
                                      {QStringLiteral("VALOR"), QString::fromLatin1(i[3]).toDouble()}});
        // The session's user sees the models of folder 10 (group 1); folder 20 belongs to another group.
        exec("INSERT INTO KORVA.GRUPO_DOCUMENTO (ID_GRUPO_DOCUMENTO, DESCRICAO) VALUES (1, 'FISCAL')");
        exec("INSERT INTO KORVA.GRUPO_DOCUMENTO (ID_GRUPO_DOCUMENTO, DESCRICAO) VALUES (2, 'DIRETORIA')");
        exec("INSERT INTO KORVA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO) VALUES (10, 1)");
        exec("INSERT INTO KORVA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO) VALUES (20, 2)");
        conn().execute(QStringLiteral("INSERT INTO KORVA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) VALUES (1, :U)"),
                       db::Params{{QStringLiteral("U"), conn().user()}});
        exec("INSERT INTO KORVA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) VALUES (2, 'DIRETOR')");
    }
    void TearDown() override
    {
        database.reset();
        m_db = {};
        dialogs.reset();
    }

    db::Connection &conn() { return *m_db.connection; }
    void exec(const char *sql) { conn().execute(QString::fromUtf8(sql)); }

    // A model with its file; `tipo` "R" for a report template.
    void insereModelo(qint64 id, const QString &descricao, const QString &tipo, const QString &arquivo, const QByteArray &modelo, int pasta = 10)
    {
        db::Params p{{QStringLiteral("ID"), id}, {QStringLiteral("D"), descricao}, {QStringLiteral("T"), tipo},
                     {QStringLiteral("A"), arquivo}, {QStringLiteral("P"), pasta}};
        p.set(QStringLiteral("M"), modelo, db::ParamType::Blob);
        conn().execute(QStringLiteral("INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, NOME_ARQUIVO, MODELO, "
                                      "ID_GRUPO_DOCUMENTO_PASTA) VALUES (:ID, :D, :T, :A, :M, :P)"),
                       p);
    }
    void insereConsulta(qint64 id, qint64 modelo, const QString &nome, const QString &sql, int pesquisa = 0, qint64 master = 0)
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, "
                                      "PESQUISA, ID_QUERY_MASTER) VALUES (:ID, :M, :N, :S, :P, :Q)"),
                       db::Params{{QStringLiteral("ID"), id}, {QStringLiteral("M"), modelo}, {QStringLiteral("N"), nome},
                                  {QStringLiteral("S"), sql}, {QStringLiteral("P"), pesquisa},
                                  {QStringLiteral("Q"), master ? QVariant(master) : QVariant()}});
    }
    void insereParametro(qint64 modelo, const QString &nome, const QString &tipo, const QString &valorDefault, int ordem, int interno = 0,
                         int pesquisa = 0, qint64 idQuery = 0)
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO, NOME, LABEL, TIPO, VALOR_DEFAULT, TAMANHO, "
                                      "ORDEM, PESQUISA_DESCRICAO, PARAMETRO_INTERNO, ID_MODELO_DOCUMENTO_QUERY) "
                                      "VALUES (:M, :N, :L, :T, :V, 120, :O, :PQ, :I, :Q)"),
                       db::Params{{QStringLiteral("M"), modelo}, {QStringLiteral("N"), nome}, {QStringLiteral("L"), QString(nome + QStringLiteral(":"))},
                                  {QStringLiteral("T"), tipo}, {QStringLiteral("V"), valorDefault}, {QStringLiteral("O"), ordem},
                                  {QStringLiteral("PQ"), pesquisa}, {QStringLiteral("I"), interno},
                                  {QStringLiteral("Q"), idQuery ? QVariant(idQuery) : QVariant()}});
    }

    // The invoice's header for the word-processor models, by the parameter NOTA.
    static QString sqlCabecalhoNota()
    {
        return QStringLiteral("SELECT N.NOTA_ENTRADA, N.DATA_EMISSAO, N.VALOR_TOTAL, F.RAZAO_SOCIAL AS NOME_FORNECEDOR, N.OBSERVACOES "
                              "FROM KORVA_MAT.NOTA_ENTRADA N JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                              "WHERE N.NOTA_ENTRADA = :NOTA");
    }

    std::unique_ptr<core::DialogScript> dialogs;
    std::unique_ptr<db::Database> database;

private:
    FreshDatabase m_db;
};

// A program's output and exit status, waited at most 30 s.
inline int roda(const QString &programa, const QStringList &argumentos, QByteArray *saida = nullptr)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (saida)
        *saida = p.readAllStandardOutput();
    return p.exitCode();
}

} // namespace korva::test
