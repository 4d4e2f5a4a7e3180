/*
 * Gives each test of the sanitary certificate a fresh database that already holds the company, a
 * customer, two products and two invoices. SetUp first makes an unexpected dialog fail the test,
 * then opens the database, attaches the application's Database object to its connection and
 * inserts the rows through exec. Tests reach that same connection through c().
 */
#pragma once

// The sanitary certificate's invoice: one invoice of two products and a product-less item, a second not issued.
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace korva::test {

// One invoice of two products (one of them in two items) and an item without product; a second invoice
// that is not issued.
class Certificado : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogs = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        m_db = test::freshDatabase();
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        // Database receives a plain pointer while m_db goes on owning the connection, so m_db has
        // to outlive database; TearDown and the order of the members both see to that.
        database->attach(m_db.connection.get());
        exec("UPDATE KORVA_FIS.EMPRESA SET RAZAO_SOCIAL = 'FRIGORIFICO BOA CARNE LTDA', CIDADE = 'BARRETOS', UF = 'SP', SIF = '1746' "
             "WHERE CODIGO_EMPRESA = 1");
        // The update above changes nothing when company 1 has no row, so the insert covers that
        // case; both ways end with the same name, city, state and SIF.
        if (c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")).toInt() == 0)
            exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) VALUES (1, 'FRIGORIFICO BOA CARNE LTDA', 'BARRETOS', 'SP', '1746')");
        exec("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF, ENDERECO, NUMERO) "
             "VALUES (20, 'MERCADO CENTRAL LTDA', 'SANTOS', 'SP', 'AV ANA COSTA', '300')");
        exec("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, DESCRICAO_CERTIFICADO, ESPECIE_VOLUME, COMESTIVEL) "
             "VALUES (1, 'ACEM', 'CARNE BOVINA RESFRIADA', 'CAIXA', 1)");
        // Unlike product 1, this one names neither DESCRICAO_CERTIFICADO nor COMESTIVEL, which
        // leaves both at the column defaults.
        exec("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, ESPECIE_VOLUME) VALUES (2, 'FIGADO BOVINO', 'SACO')");
        exec("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SITUACAO, CODIGO_CLIENTE, MARCA) "
             "VALUES (500, 1, 4321, 'I', 20, 'BOA CARNE')");
        exec("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SITUACAO, CODIGO_CLIENTE) "
             "VALUES (501, 1, 4322, 'C', 20)");
        // Product 1 adds up over items 1 and 2 to 10 + 5 = 15 in quantity and 250.5 + 120.25 =
        // 370.75 in weight. Item 5 has the same product on invoice 501, so its 9 and 99 would show
        // up in a total that mixed the invoices.
        const char *itens[] = {"(1, 500, 1, 'ACEM', 'CX', 10, 250.5)", "(2, 500, 1, 'ACEM', 'CX', 5, 120.25)",
                               "(3, 500, NULL, 'SEBO', 'KG', 1, 80)", "(4, 500, 2, 'FIGADO', 'CX', 2, 30)", "(5, 501, 1, 'ACEM', 'CX', 9, 99)"};
        for (const char *i : itens)
            c().execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
                                       "SEQUENCIAL_PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, PESO) VALUES ")
                        + QString::fromLatin1(i));
    }
    void TearDown() override
    {
        database.reset();
        dialogs.reset();
    }
    db::Connection &c() { return *m_db.connection; }
    void exec(const char *sql) { c().execute(QString::fromUtf8(sql)); }

    std::unique_ptr<core::DialogScript> dialogs;
    test::FreshDatabase m_db;
    std::unique_ptr<db::Database> database;
};

} // namespace korva::test
