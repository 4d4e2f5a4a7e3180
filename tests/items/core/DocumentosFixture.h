/*
 * Seeds a fresh database with a small web of linked rows and lets a test try to attach a document
 * to invoice 100 and see the outcome. SetUp runs first and stores the rows; a test then builds the
 * in-memory header with referenciadora, hands it to recusa with a document line, and checks the
 * returned text or the count from linhas. The helpers work on the one connection conn() gives, so
 * a row that recusa stores is visible to linhas. Rows are tied by plain key numbers, so changing a
 * key means changing it in each row that repeats it.
 */
#pragma once

#include "items/core/DocumentosReferenciados.h"
#include "tests/items/core/ItemsFixture.h"

namespace korva::test {

// An invoice (100, number 5001, supplier 701) that references documents, and the documents it may
// reference: its supplier's earlier invoice 101 (and a cancelled one, 102), the output invoices 301 and 302
// of shipping list 55 (302 on list 56, of which 55 is the master; 303 cancelled), the producer invoice 27
// of cattle receipt 17, the producer 800 (a producer by its entity type) with property 40 (in São Paulo) and the CT-e 9 the
// supplier issued.
class DocumentosFixture : public ItemsDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base call creates the database, so it has to come before the first insert, which
        // already uses the connection.
        ItemsDatabaseTest::SetUp();
        // Category 5 leaves PERMITE_RELACIONAR_ROMANEIO unset and category 6 sets it to 1;
        // referenciadora uses 5 unless the test passes another.
        insert(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), {{"SEQUENCIAL_CATEGORIA_ENTRADA", 5}, {"DESCRICAO", QStringLiteral("Frete")}});
        insert(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"),
               {{"SEQUENCIAL_CATEGORIA_ENTRADA", 6}, {"DESCRICAO", QStringLiteral("Frete livre")}, {"PERMITE_RELACIONAR_ROMANEIO", 1}});
        // Entity 70 is the common key of supplier 701, carrier 30 and the issuer of CT-e 9.
        insert(QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 70}, {"CODIGO_ENTIDADE", 700}, {"NOME", QStringLiteral("Transportes Rio Claro")}});
        insert(QStringLiteral("KORVA_VEN.ENTIDADE"),
               {{"ID_ENTIDADE", 80}, {"CODIGO_ENTIDADE", 800}, {"NOME", QStringLiteral("João Pecuarista")}, {"CPF_CNPJ", QStringLiteral("11.222.333/0001-81")}});
        // Entity 80 is a producer (entity type code 5).
        insert(QStringLiteral("KORVA_VEN.TIPO_ENTIDADE"), {{"ID_TIPO_ENTIDADE", 5005}, {"CODIGO_TIPO_ENTIDADE", 5}, {"DESCRICAO", QStringLiteral("Pecuarista")}});
        // The link holds the type's key 5005, not its code 5, so finding producers by code needs a
        // join to TIPO_ENTIDADE.
        insert(QStringLiteral("KORVA_VEN.RELACIONAMENTO_ENTIDADE"), {{"ID_ENTIDADE", 80}, {"ID_TIPO_ENTIDADE", 5005}});
        insert(QStringLiteral("KORVA_MAT.FORNECEDOR"),
               {{"CODIGO_FORNECEDOR", 701}, {"RAZAO_SOCIAL", QStringLiteral("Transportes Rio Claro")}, {"CGC", QStringLiteral("12345678000199")}, {"ID_ENTIDADE", 70}});
        insert(QStringLiteral("KORVA_FIN.CLIENTE"), {{"CODIGO_CLIENTE", 900}, {"RAZAO_SOCIAL", QStringLiteral("Açougue Central")}, {"CGC", QStringLiteral("99888777000166")}});
        insert(QStringLiteral("KORVA_VEN.TRANSPORTADORA"), {{"SEQUENCIAL_TRANSPORTADORA", 30}, {"RAZAO_SOCIAL", QStringLiteral("Rio Claro")}, {"ID_ENTIDADE", 70}});
        nota(100, 5001, 701, QStringLiteral("A")); // the invoice that references
        nota(101, 4400, 701, QStringLiteral("F")); // an earlier one of the same supplier
        nota(102, 4401, 701, QStringLiteral("C")); // cancelled
        insert(QStringLiteral("KORVA_VEN.ROMANEIO"), {{"SEQUENCIAL_ROMANEIO", 55}, {"SEQUENCIAL_TRANSPORTADORA", 30}, {"DATA", at(2026, 3, 1)}});
        // List 56 names no carrier of its own: from output invoice 302 the way to entity 70 is
        // list 56, master 55, carrier 30.
        insert(QStringLiteral("KORVA_VEN.ROMANEIO"), {{"SEQUENCIAL_ROMANEIO", 56}, {"SEQUENCIAL_ROMANEIO_MESTRE", 55}, {"DATA", at(2026, 3, 1)}});
        saida(301, 81001, 55, QStringLiteral("A"));
        saida(302, 81002, 56, QStringLiteral("A")); // on a list of which 55 is the master
        saida(303, 81003, 55, QStringLiteral("C")); // cancelled: never referenced
        // Order 7 joins the cattle rows: receipt 17 and producer invoice 27 both point to it and
        // not to each other, and it names producer 80.
        insert(QStringLiteral("KORVA_PEC.ORDEM_COMPRA_GADO"), {{"ID_ORDEM_COMPRA_GADO", 7}, {"TIPO_FRETE", QStringLiteral("C")}, {"ID_ENTIDADE", 80}});
        insert(QStringLiteral("KORVA_PEC.RECEBIMENTO_GADO"), {{"ID_RECEBIMENTO_GADO", 17}, {"ID_ORDEM_COMPRA_GADO", 7}, {"VALOR_FRETE", 350.0}});
        insert(QStringLiteral("KORVA_PEC.NOTA_FISCAL_PRODUTOR"),
               {{"ID_NOTA_FISCAL_PRODUTOR", 27}, {"ID_ORDEM_COMPRA_GADO", 7}, {"NUMERO", QStringLiteral("3321")}, {"SERIE", QStringLiteral("1")},
                {"DATA_EMISSAO", at(2026, 2, 20)}, {"VALOR_TOTAL", 48000.0}});
        // CNPJ_PROPRIEDADE has the digits of entity 80's CPF_CNPJ without the punctuation, so the
        // two columns differ as plain text.
        insert(QStringLiteral("KORVA_PEC.PROPRIEDADE_RURAL"),
               {{"ID_PROPRIEDADE_RURAL", 40}, {"DESCRICAO", QStringLiteral("Fazenda Boa Vista")}, {"ID_ENTIDADE", 80}, {"CNPJ_PROPRIEDADE", QStringLiteral("11222333000181")},
                {"CEP", QStringLiteral("14400-000")}});
        // The property lies in São Paulo (authority code 35).
        insert(QStringLiteral("KORVA_FIN.CEP"), {{"CEP", QStringLiteral("14400-000")}, {"CODIGO_CIDADE", 3516200}});
        // The state code is reached in steps: CEP 14400-000, city 3516200, UF SP, code 35. A key
        // altered in one row breaks the chain.
        insert(QStringLiteral("KORVA_FIN.CIDADE"), {{"ID_CIDADE", 3516200}, {"DESCRICAO", QStringLiteral("Franca")}, {"UF", QStringLiteral("SP")}});
        insert(QStringLiteral("KORVA_MAT.ESTADO"), {{"UF", QStringLiteral("SP")}, {"NOME", QStringLiteral("São Paulo")}, {"CODIGO_ORGAO_SEFAZ", 35}});
        insert(QStringLiteral("KORVA_FIS.CTE"), {{"ID_CTE", 9}, {"SITUACAO", QStringLiteral("A")}, {"NUMERO_DOCUMENTO", QStringLiteral("7788")}, {"SERIE", QStringLiteral("2")},
                                                 {"ESPECIE", QStringLiteral("CTe")}, {"CHAVE_ACESSO", QString(44, QLatin1Char('3'))},
                                                 {"DATA_EMISSAO", at(2026, 3, 2)}, {"ID_ENTIDADE_EMITENTE", 70}});
    }
    // Company, series, species and entry date are fixed, so the invoices differ only in the
    // arguments. chave is the row key (100), numero the invoice number (5001).
    void nota(int chave, int numero, int fornecedor, const QString &situacao)
    {
        insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"), {{"SEQUENCIAL_NOTA_ENTRADA", chave}, {"CODIGO_EMPRESA", 1}, {"CODIGO_FORNECEDOR", fornecedor},
                                                          {"NOTA_ENTRADA", numero}, {"SERIE", QStringLiteral("1")}, {"ESPECIE", QStringLiteral("NFe")},
                                                          {"SITUACAO", situacao}, {"DATA_ENTRADA", at(2026, 3, 10)}});
    }
    void saida(int chave, int numero, int romaneio, const QString &situacao)
    {
        insert(QStringLiteral("KORVA_MAT.NOTA_SAIDA"), {{"SEQUENCIAL_NOTA_SAIDA", chave}, {"CODIGO_EMPRESA", 1}, {"NOTA_SAIDA", numero}, {"SERIE", QStringLiteral("1")},
                                                        {"ESPECIE", QStringLiteral("NFe")}, {"SITUACAO", situacao}, {"CODIGO_CLIENTE", 900},
                                                        {"SEQUENCIAL_ROMANEIO", romaneio}});
    }
    // Nothing is read from the database here: key 100 and supplier 701 must agree with the first
    // nota call in SetUp.
    static items::NotaReferenciadora referenciadora(const char *tipo, int categoria = 5)
    {
        items::NotaReferenciadora n;
        n.sequencial = 100;
        n.tipoDocumentos = QString::fromLatin1(tipo);
        n.codigoFornecedor = 701;
        n.categoria = categoria;
        return n;
    }
    // Turns the outcome into text: the refusal's message or a fixed marker. Other exceptions pass
    // through and fail the test.
    QString recusa(const items::NotaReferenciadora &n, const items::LinhaDocumento &l)
    {
        try {
            items::gravaDocumentoReferenciado(conn(), n, l);
        } catch (const items::RecusaDocumento &r) {
            return r.mensagem;
        }
        // Reached only when the call returned without refusing; tests that expect success compare
        // with this text.
        return QStringLiteral("<gravou>");
    }
    // Counts the whole table, not just the rows of invoice 100; SetUp adds none to it.
    int linhas() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS")).toInt(); }
};


} // namespace korva::test
