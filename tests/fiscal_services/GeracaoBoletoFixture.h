/*
 * Adds to BoletoFixture the rows a whole boleto run needs, from the invoiced notes and their
 * titles to the e-mail settings, text and addresses. SetUp lets the base fixture prepare its part,
 * inserts these rows and hands the five notes to notas last. Tests then use the small query
 * helpers to see what the run wrote for a title.
 */
#pragma once

// Five invoiced notes of the boleto run, each with one open collection title of bank 237 on account 50
// (nosso números from 1000), and the company's e-mail of boletos:
//
//  note (number)  title  value      due
//  910 (2001)     201    1.234,56   10/03/2026  (the worked example of the direct print's test)
//  911 (2002)     202      200,00   11/03/2026
//  912 (2003)     203      300,00   12/03/2026
//  913 (2004)     204      400,00   13/03/2026
//  914 (2005)     205      500,00   14/03/2026
//
// The client's entity 70 has two financial e-mails and one of another kind; the automatic text 1 of the
// process 1 (sender "cobranca@boacarne.com.br") names the note, the due date and the attachment.

#include "tests/fiscal_services/BoletoFixture.h"
#include "tests/support/ScopedEnv.h"

namespace korva::test {

class GeracaoBoletoFixture : public BoletoFixture
{
protected:
    void SetUp() override
    {
        // Has to run first: the statements below use the connection of the base fixture, and the
        // later update of client 10 would change nothing if that client were not there yet.
        BoletoFixture::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA) VALUES "
                            "(910, 1, 2001), (911, 1, 2002), (912, 1, 2003), (913, 1, 2004), (914, 1, 2005)"));
        // Titles differ in value and due date, so a result can be traced to one title; client,
        // issue date, fine and bank are the same in all five. Nothing has been received on them,
        // which keeps them open for the full value.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
                            "NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, VALOR_RECEBIDO, MULTA, DESCONTO, ID_ESPECIE_COBRANCA, "
                            "CODIGO_BANCO, CODIGO_REPRESENTANTE) VALUES "
                            "(201, 1, 1, 10, '2001/1', '2026-02-10', '2026-03-10', 1234.56, 0, 2, 0, 3, 237, 7), "
                            "(202, 1, 1, 10, '2002/1', '2026-02-10', '2026-03-11', 200, 0, 2, 0, 3, 237, 7), "
                            "(203, 1, 1, 10, '2003/1', '2026-02-10', '2026-03-12', 300, 0, 2, 0, 3, 237, 7), "
                            "(204, 1, 1, 10, '2004/1', '2026-02-10', '2026-03-13', 400, 0, 2, 0, 3, 237, 7), "
                            "(205, 1, 1, 10, '2005/1', '2026-02-10', '2026-03-14', 500, 0, 2, 0, 3, 237, 7)"));
        // Ties each title to its note, 201 to 910 up to 205 to 914. The order column stays null,
        // so the note is the only way from a title to its origin.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES "
                            "(201, 910, NULL), (202, 911, NULL), (203, 912, NULL), (204, 913, NULL), (205, 914, NULL)"));
        // Inserts the parameters only when company 1 has none, so an existing row is not
        // duplicated; the update that follows then sets the e-mail options in either case.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA) SELECT 901, 1 "
                            "WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1)"));
        exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1, ID_AUTO_TEXTO = 1 WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral("INSERT INTO KORVA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) VALUES "
                            "(1, 'Boletos', 'cobranca@boacarne.com.br')"));
        exec(QStringLiteral("INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, MENSAGEM, ID_PROCESSO_NOTIFICACAO) VALUES "
                            "(1, 'Boleto da nota <TITULO_NUMERO_NOTA>', 'Vencimento <TITULO_DATA_VENCIMENTO>. Anexo: <LISTA_ANEXO>', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (70, 70, 'ACOUGUE DO ZE LTDA')"));
        // The CO address sits between the two FI ones, so taking the first two rows instead of
        // filtering by TIPO_MAIL would pick a wrong recipient.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES "
                            "(1, 70, 'FI', 'fin@acougue.com.br'), (2, 70, 'CO', 'compras@acougue.com.br'), (3, 70, 'FI', 'contas@acougue.com.br')"));
        // Without this link the client has no path to the addresses, which belong to the entity
        // and not to the client.
        exec(QStringLiteral("UPDATE KORVA_FIN.CLIENTE SET ID_ENTIDADE = 70 WHERE CODIGO_CLIENTE = 10"));
        notas({910, 911, 912, 913, 914});
    }

    int contagem(const QString &sql) { return c->scalar(sql).toInt(); }
    // Reads the number stored on the title itself; a column that is still null comes back as an
    // empty string.
    QString nossoNumero(int titulo)
    {
        return c->scalar(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                         db::Params{{QStringLiteral("T"), titulo}})
            .toString();
    }
    // Returns a count and not a yes or no, so a test can tell a title with one boleto row from a
    // title that got a second one.
    int boletos(int titulo)
    {
        return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                         db::Params{{QStringLiteral("T"), titulo}})
            .toInt();
    }

    // Being a member with an initializer, it is built with the fixture, before SetUp runs, and
    // lasts until the test's fixture is destroyed.
    ScopedEnv chave{"KORVA_CHAVE_EMBARALHAMENTO", "Zq8#mW2!pL5@xR9$tY3%vB7^nC1&kD4*hF6(jG0)sA-=+_"};
};

} // namespace korva::test
