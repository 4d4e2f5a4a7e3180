/*
 * Prepares a fresh database and a local document-manager server for tests that follow NF-e
 * invoices issued in EPEC. SetUp links the two through the company's parameters, which the client
 * then reads to find the server. A test adds rows with nota, registers the same numbers at the
 * server with registraNoServidor, and afterwards reads back columns, key lists, rebuild requests
 * and the requests the server received. The access key from chave is what ties a database row to
 * its document at the server.
 */
#pragma once

#include "edoc_manager/core/ClienteManager.h"
#include "fiscal_services/core/AcompanhamentoEpec.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/fiscal_services/EmpresaNoGerenciador.h"
#include "tests/support/TestDatabase.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korva::test {

using standins::FamiliaDocumento;
using standins::GerenciadorDocumentosStandin;

// The company 1 at the stand-in server, a recipient, and the NF-e rows of the follow-up.
class AcompanhamentoEpecFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        m_db = test::freshDatabase();
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        database->attach(m_db.connection.get());
        // Must come before the client is configured: it starts the server and stores the server's
        // port in KORVA_NFE.PARAMETROS. On failure the assertion leaves SetUp at once.
        ASSERT_TRUE(test::empresaNoGerenciador(conn(), servidor));
        // Entity 50 is the recipient that nota writes in ID_ENTIDADE_DEST.
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (50, 5001, 'Açougue Boa Carne Ltda')");
        cliente.configura(edoc_manager::leParametrosClienteManager(conn(), 1));
    }
    void TearDown() override
    {
        // Taken down in reverse order of creation: the Database lets go of the connection before
        // m_db closes it, and the dialog script stays in place until both are gone.
        database.reset();
        m_db = {};
        dialogos.reset();
    }

    // Usable only from freshDatabase() in SetUp until TearDown empties m_db.
    db::Connection &conn() { return *m_db.connection; }
    void exec(const char *sql) { conn().execute(QString::fromUtf8(sql)); }

    // The same number and emission type give the same key on each call, so rows and server
    // documents match without passing keys around. Number 7, for example, gets the numeric code
    // 10000007. The emission type is part of the key, so another type gives another key for the
    // same number.
    static QString chave(int numero, int tipoEmissao = 4)
    {
        return GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), QStringLiteral("12345678000195"),
                                                        QStringLiteral("55"), 1, numero, tipoEmissao, 10000000 + numero);
    }

    // An access key of "*" stands for chave(numero), which uses emission type 4 whatever
    // formaEmissao holds; pass a key for anything else, including an empty one. SEQUENCIAL_NOTA is
    // 900 + id, so id 1 is source note 901, the number to expect from regeracoes.
    void nota(int id, int numero, const QString &situacao, int formaEmissao = 4, const QString &origem = QStringLiteral("F"),
              const QString &chaveAcesso = QStringLiteral("*"))
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, SITUACAO, FORMA_EMISSAO, CHAVE_ACESSO, "
                                      "NUMERO_DOCUMENTO, SERIE, ESPECIE, CODIGO_EMPRESA, ORIGEM, ID_ENTIDADE_DEST, VALOR_TOTAL, USUARIO_CRIACAO, "
                                      "DATA_CRIACAO, DATA_EMISSAO) VALUES (:ID, :SEQ, :SIT, :FORMA, :CHAVE, :NUM, '1', 'NFE', 1, :ORIG, 50, 1500.25, "
                                      "'FATURISTA', :DATA, :DATA)"),
                       db::Params{{QStringLiteral("ID"), id},
                                  {QStringLiteral("SEQ"), 900 + id},
                                  {QStringLiteral("SIT"), situacao},
                                  {QStringLiteral("FORMA"), formaEmissao},
                                  {QStringLiteral("CHAVE"), chaveAcesso == u"*" ? chave(numero) : chaveAcesso},
                                  {QStringLiteral("NUM"), numero},
                                  {QStringLiteral("ORIG"), origem},
                                  {QStringLiteral("DATA"), QDate(2026, 12, 15).startOfDay()}});
    }

    // The invoices sent to the server while it was in EPEC: registered there, waiting for normal mode.
    void registraNoServidor(const std::vector<int> &numeros)
    {
        // The mode must be set before the batch is posted, since the invoices are to be registered
        // as EPEC, and it goes back to Normal only after each one is confirmed as REGISTRADA.
        servidor.setModo(FamiliaDocumento::NFe, QStringLiteral("EPEC"));
        QString lote = QStringLiteral("NumLote=31\r\nFormato=tx2\r\n");
        for (int n : numeros) {
            lote += QStringLiteral("INCLUIR\r\nID_A03=NFe%1\r\nnNF_B08=%2\r\nserie_B07=1\r\nmod_B06=55\r\nCNPJ_C02=12345678000195\r\n"
                                   "INCLUIRITEM\r\nnItem_H02=1\r\nSALVARITEM\r\nvNF_W16=1500.25\r\nSALVAR\r\n")
                        .arg(chave(n))
                        .arg(n);
        }
        // The batch is percent-encoded because its line breaks and equals signs would otherwise be
        // read as part of the form data.
        const QString resposta = cliente.post(QStringLiteral("nfe/envia"), {QStringLiteral("arquivo=") + QString::fromLatin1(QUrl::toPercentEncoding(lote))});
        ASSERT_FALSE(resposta.contains(u"EXCEPTION")) << resposta.toStdString();
        for (int n : numeros)
            ASSERT_EQ(servidor.documento(chave(n))->situacao, QStringLiteral("REGISTRADA"));
        servidor.setModo(FamiliaDocumento::NFe, QStringLiteral("Normal"));
    }

    // The invoices of a key list of KORVA.CLAUSULA_IN, in order.
    QList<int> listaChaves(int chaveLista)
    {
        QList<int> ids;
        const db::ResultSet rs = conn().query(QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = :C ORDER BY NUMERO"),
                                              db::Params{{QStringLiteral("C"), chaveLista}});
        for (int i = 0; i < rs.rowCount(); ++i)
            ids << rs.value(i, QStringLiteral("NUMERO")).toInt();
        return ids;
    }
    int pedidos(const QString &caminho) const
    {
        // Counts exact paths, given without a leading slash, over all that requisicoes() holds;
        // requests made while preparing the test count too when they share the path.
        int n = 0;
        for (const auto &r : servidor.requisicoes())
            n += r.urlPath() == QStringLiteral("/ManagerAPIWeb/") + caminho ? 1 : 0;
        return n;
    }
    QVariant campo(const char *coluna, int id)
    {
        // A column name cannot be a bound parameter, so it is put into the SQL text; only the id
        // is bound.
        return conn().scalar(QStringLiteral("SELECT %1 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID").arg(QLatin1String(coluna)),
                             db::Params{{QStringLiteral("ID"), id}});
    }
    // The rebuilds the ERP was asked for, in order: "origin:note <invoice's source key>" for the header,
    // "origin:item <source item key>" for each item.
    QStringList regeracoes()
    {
        QStringList r;
        const db::ResultSet rs = conn().query(QStringLiteral("SELECT SEQUENCIAL, ORIGEM, ID_ITEM, TIPO FROM KORVA_NFE.REGERACAO_NFE_ERP ORDER BY ORDEM"));
        for (int i = 0; i < rs.rowCount(); ++i) {
            // A null ID_ITEM marks the header: origin F with SEQUENCIAL 901 reads "F:nota 901",
            // while item 12 of the same origin reads "F:item 12".
            const QVariant item = rs.value(i, QStringLiteral("ID_ITEM"));
            r << rs.value(i, QStringLiteral("ORIGEM")).toString() + u':'
                    + (item.isNull() ? QStringLiteral("nota ") + rs.value(i, QStringLiteral("SEQUENCIAL")).toString() : QStringLiteral("item ") + item.toString());
        }
        return r;
    }

    std::unique_ptr<core::DialogScript> dialogos;
    test::FreshDatabase m_db;
    std::unique_ptr<db::Database> database;
    GerenciadorDocumentosStandin servidor;
    // Declared after the server, so it is destroyed before the server it talks to.
    edoc_manager::ClienteManager cliente;
};

} // namespace korva::test
