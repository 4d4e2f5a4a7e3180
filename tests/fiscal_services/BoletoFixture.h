/*
 * Fills the database with one small, linked set of billing rows before each test, so that code
 * working on receivable titles finds a known answer. The base fixture's setup runs first, then the
 * rows are inserted by fixed ids that later statements refer to. The titles are also written to a
 * key table under list 10, while a test picks its own notes under list 9 by calling the helper
 * after setup. Tests depend on these literal values, so changing one can alter expected results
 * elsewhere.
 */
#pragma once

// Receivable titles to be turned into boletos, with their company, client, bank, collection account,
// charge types, wallet, notes, order and collection instructions:
//
//  title  bank  note (number)  charge type       situation
//  101    237   900 (1234)     3 collection      open; R$ 1.234,56 due 10/03/2026, 2% fine, 5% discount;
//                                                instructions +"1.5", -"2,5" (type S), "" and +"10" (not sent
//                                                by the bank)
//  102    -     901 (1235)     3 collection      open, no bank
//  103    237   -              3 collection      open, no note
//  104    237   900            4 cash            open (not a collection)
//  105    237   900            3 collection      received (DATA_BAIXA)
//  106    237   901            3 collection      open
//
// Key list 10 holds every title; key list 9 the notes the test sets.

#include "tests/globals/GlobalsFixture.h"

namespace korva::test {

class BoletoFixture : public GlobalsFixture
{
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so without this call the base fixture's
        // preparation would be skipped.
        GlobalsFixture::SetUp();
        // Clears the table first so that the insert below leaves exactly one configuration row.
        // The other tables are not cleared here, so their inserts add to whatever is already
        // there.
        exec(QStringLiteral("DELETE FROM KORVA.CONFIG_KORVA"));
        exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA) VALUES (55)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (1, 'CAMPO GRANDE', 'MS'), (2, 'DOURADOS', 'MS')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('79002000', 1), ('79800000', 2), ('79000000', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, ENDERECO, NUMERO, BAIRRO, CEP, EMAIL_FINANCEIRO) VALUES "
                            "(1, 'FRIGORIFICO BOA CARNE LTDA', '98.765.432/0001-10', 'MS', 'ROD BR 163', 'KM 5', 'DISTRITO', '79000000', 'fin@boacarne.com.br'), "
                            "(3, 'BOA CARNE COMERCIAL LTDA', '11.222.333/0001-81', 'MS', 'RUA B', '10', 'CENTRO', '79800000', NULL)"));
        // The two addresses lead to different cities: 79800-000 is Dourados, while the collection
        // address 79002-000 is Campo Grande, so a test can tell which one was used. These codes
        // carry a hyphen and the CEP table's do not, so a lookup has to normalise them to match.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, UF, TIPO_PESSOA, ENDERECO, NUMERO, BAIRRO, CEP, "
                            "ENDERECO_COBRANCA, NUMERO_COBRANCA, BAIRRO_COBRANCA, CEP_COBRANCA) VALUES "
                            "(10, 'ACOUGUE DO ZE LTDA', '12.345.678/0001-95', 'MS', 'J', 'RUA A', '1', 'VILA', '79800-000', "
                            "'RUA DAS FLORES', '100', 'CENTRO', '79002-000')"));
        // Refers to account 50, which is inserted only further down, so this order works only
        // while the reference is not checked at insert time.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, SEQUENCIAL_CONTA_CORRENTE, OBSERVACAO_BOLETO) VALUES "
                            "(237, 'Bradesco', 50, 'Observacao do banco.')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA) VALUES (5, 237, 1234, '5')"));
        // Both accounts belong to agency 5 and company 1, but the bank row names only 50. Account
        // 51 differs in every identifying value, has no starting number and has its note flag set
        // to 1, so picking the wrong account shows up in the result.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_AGENCIA, SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, DIGITO_CONTA, CODIGO_EMPRESA, "
                            "CODIGO_CEDENTE, DIGITO_CEDENTE, NOME_CEDENTE, NOSSO_NUMERO_INI, POSTO_AGENCIA, UTILIZA_OBSERVACAO_BOLETO, "
                            "OBSERVACAO_BOLETO, GERAR_OBS_PADRAO_VARIAVEIS) VALUES "
                            "(5, 50, '7654321', '0', 1, '12345', '6', 'FRIGORIFICO BOA CARNE LTDA', 1000, '02', 0, 'Da conta.', 1), "
                            "(5, 51, '1111111', '1', 1, '99999', '9', 'OUTRA CONTA', NULL, '07', 1, 'Multa de <multa>%.', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO, DIAS_PROTESTO) VALUES (9, 'COBRANCA SIMPLES', 5)"));
        // The fine of 2 equals the one on the titles themselves, so a result of 2 does not show
        // which row it came from.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_CARTEIRA, MULTA) VALUES "
                            "(3, 'BOLETO', 'CO', 9, 2), (4, 'DINHEIRO', 'CA', NULL, NULL)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA) VALUES (900, 1, 1234), (901, 1, 1235)"));
        // Representative 12 differs from the 7 on the titles, which keeps the two sources
        // distinguishable.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_REPRESENTANTE) VALUES (800, 88001, 12)"));
        // Title 101 is open although 200 has been received, leaving 1034.56 of its 1234.56. Due
        // dates rise by one day with the id, so sorting by either gives the same order.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
                            "NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, DATA_BAIXA, VALOR, VALOR_RECEBIDO, MULTA, DESCONTO, ID_ESPECIE_COBRANCA, "
                            "CODIGO_BANCO, CODIGO_REPRESENTANTE) VALUES "
                            "(101, 1, 1, 10, '1234/1', '2026-02-10', '2026-03-10', NULL, 1234.56, 200, 2, 5, 3, 237, 7), "
                            "(102, 1, 1, 10, '1235/1', '2026-02-10', '2026-03-11', NULL, 100, 0, 2, 0, 3, NULL, 7), "
                            "(103, 1, 1, 10, 'AV-3', '2026-02-10', '2026-03-12', NULL, 300, 0, 2, 0, 3, 237, 7), "
                            "(104, 1, 1, 10, '1234/2', '2026-02-10', '2026-03-13', NULL, 50, 0, 2, 0, 4, 237, 7), "
                            "(105, 1, 1, 10, '1234/3', '2026-02-10', '2026-03-14', '2026-03-01', 50, 50, 2, 0, 3, 237, 7), "
                            "(106, 1, 1, 10, '1235/2', '2026-02-10', '2026-03-15', NULL, 70.10, 0, 2, 0, 3, 237, 7)"));
        // Title 103 gets no row at all, and only 101 has an order. Notes are shared: 900 covers
        // 101, 104 and 105, and 901 covers 102 and 106.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES "
                            "(101, 900, 800), (102, 901, NULL), (104, 900, NULL), (105, 900, NULL), (106, 901, NULL)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.INSTRUCAO_COBRANCA (ID_INSTRUCAO_COBRANCA, CAMPO_MODIFICACAO, TIPO_COMPLEMENTO, TIPO_MODIFICACAO) VALUES "
                            "(1, 'A', 'N', 'A'), (2, 'A', 'N', 'S'), (3, 'A', 'N', 'A'), (4, 'A', 'N', 'A'), (5, 'D', 'N', 'A')"));
        // The complements are text in mixed forms: a leading space with a point, a comma, and
        // NULL. Instruction 5 is the one whose CAMPO_MODIFICACAO is 'D', and its 99 stands out if
        // it is picked up by mistake.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_TITULO_RECEBER, ID_INSTRUCAO_COBRANCA, COMPLEMENTO) VALUES "
                            "(101, 1, ' 1.5'), (101, 2, '2,5'), (101, 3, NULL), (101, 4, '10'), (101, 5, '99')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.INSTRUCAO_BANCO (CODIGO_BANCO, ID_INSTRUCAO_COBRANCA, NAO_ENVIAR) VALUES (237, 4, 1)"));
        for (int t : {101, 102, 103, 104, 105, 106})
            exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (10, :N)"), db::Params{{QStringLiteral("N"), t}});
    }

    // Replaces the notes of list 9, so a second call does not add to the first. An empty list
    // leaves no keys, and a repeated note is inserted once per occurrence.
    void notas(std::initializer_list<int> chaves)
    {
        // Limited to key 9 so that the titles SetUp stored under key 10 survive.
        exec(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 9"));
        for (int n : chaves)
            exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, :N)"), db::Params{{QStringLiteral("N"), n}});
    }
};

} // namespace korva::test
