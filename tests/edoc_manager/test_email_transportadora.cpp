/*
 * Runs the carrier e-mail sender against a fresh test database and checks what it leaves behind:
 * the lines it logs and the rows it records in KORVA.NOTIFICACAO and KORVA.NOTIFICACAO_ANEXO. The
 * fixture seeds one carrier with two addresses and one text template, and its helpers build a
 * shipping list with its invoices, run the sender over a selection and read the notifications back
 * in id order. A selection therefore has to come from a shipping list inserted beforehand. Because
 * of the two addresses, the tests expect each group of up to ten invoices to be recorded twice.
 */
#include "edoc_manager/core/EmailTransportadora.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"
#include <QDate>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// Tests refer to the seeded values by literal: carrier 70, text 40, process 12 and company 1.
// Changing one in SetUp means changing the expectations that repeat it.
class EmailTransportadoraTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = test::freshDatabase();
        exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, MAIL_FATURAMENTO_SAIDA) "
             "VALUES (1, 'FRIGORIFICO BOM CORTE', 'faturamento@bomcorte.com.br')");
        // The placeholders are spelled in differing letter case, and the text test expects them
        // all filled in. The template's process, 12, is expected on the recorded notification too.
        exec("INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, MENSAGEM, ID_PROCESSO_NOTIFICACAO) VALUES (40, "
             "'Romaneio <SEQUENCIAL_ROMANEIO> placa <Placa_Veiculo>', "
             "'<razao_social_transportadora>, notas de <razao_social_empresa>:\r\n<lista_dados_notas>', 12)");
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (700, 'TRANSPORTES RAPIDO')");
        // The two addresses have different TIPO_MAIL values and both are expected to receive the
        // mail, this one first. Row positions in the tests depend on that order.
        exec("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (1, 700, 'FA', 'frota@rapido.com.br')");
        exec("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (2, 700, 'CO', 'sac@rapido.com.br')");
        // The flag 1 and text 40 are what let the carrier be mailed. The test of the missing
        // registrations switches off one condition at a time from this state.
        exec("INSERT INTO KORVA_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, "
             "ENVIAR_EMAIL_TRANSPORTADORA, ID_AUTO_TEXTO) VALUES (1, 70, 700, 'TRANSPORTES RAPIDO', 1, 40)");
    }

    void exec(const QString &sql) { db.connection->execute(sql); }
    void exec(const char *sql) { exec(QString::fromUtf8(sql)); }
    db::Connection &conn() { return *db.connection; }

    // A shipping list of the carrier with `n` invoices numbered from `primeira`, all authorized.
    std::vector<NotaEmailTransportadora> romaneio(int sequencial, int n, int primeira)
    {
        // Calling this twice without a rollback needs another list number and an invoice range
        // that does not overlap, such as 40 from 100 and 41 from 200.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO) "
                            "VALUES (%1, 70, 'QRS4T56')")
                 .arg(sequencial));
        std::vector<NotaEmailTransportadora> selecao;
        for (int i = 0; i < n; ++i) {
            const int id = primeira + i;
            // arg() replaces every %1, so invoice 100 gets id 100 and access key CHAVE100. The
            // attachment tests parse or compare that key.
            exec(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, CHAVE_ACESSO) VALUES (%1, 'A', 'CHAVE%1')").arg(id));
            // One number serves as outgoing note, note number and NF-e id, and the order is 9000
            // more: invoice 100 has order 9100. The date is bound as a parameter, which avoids
            // depending on a date format in the SQL text.
            conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_ROMANEIO, "
                                "ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO, DATA_EMISSAO, PESO_BRUTO, VALOR_TOTAL) "
                                "VALUES (%1, 1, %1, %2, %1, %3, :EMISSAO, 1250.5, 8400)")
                                .arg(id)
                                .arg(sequencial)
                                .arg(9000 + id),
                            db::Params{{QStringLiteral("EMISSAO"), QDate(2026, 12, 16).startOfDay()}});
            // The selection carries its own copy of the status, separate from the SITUACAO stored
            // in the table, so a test can change one without the other.
            selecao.push_back({QStringLiteral("A"), double(id), 1});
        }
        return selecao;
    }

    QStringList envia(const std::vector<NotaEmailTransportadora> &selecao)
    {
        QStringList log;
        // The callback keeps only the text and drops the colour. Capturing log by reference is
        // fine here because the sender is a temporary that is gone before the function returns.
        EmailTransportadora(conn(), [&log](const QString &t, const QColor &) { log << t; }).EnviarEmailTransportadora(selecao);
        return log;
    }

    db::ResultSet notificacoes()
    {
        // Tests read these columns by index, 0 for DESTINATARIO up to 7 for CODIGO_EMPRESA, so a
        // new column belongs at the end.
        return conn().query(QStringLiteral("SELECT DESTINATARIO, ASSUNTO, MENSAGEM, REMETENTE, ID_PROCESSO_NOTIFICACAO, CHAVE, "
                                           "TABELA, CODIGO_EMPRESA FROM KORVA.NOTIFICACAO ORDER BY ID_NOTIFICACAO"));
    }

    test::FreshDatabase db;
};

// The invoice lines of a group counted in its body, and whether it ends with "CONTINUE...".
TEST_F(EmailTransportadoraTeste, GruposDeDezNotasComContinue)
{
    struct Caso
    {
        int notas;
        std::vector<int> grupos; // invoices per notification, in order
    };
    // The sizes sit around the limit of ten: 10 stays one group, 11 spills a single invoice into a
    // second, and 20 makes two full groups with no empty third.
    const Caso casos[] = {{1, {1}}, {9, {9}}, {10, {10}}, {11, {10, 1}}, {20, {10, 10}}, {25, {10, 10, 5}}};
    for (const Caso &c : casos) {
        // Each case reuses list 40 and invoices from 100, so its rows must be rolled back before
        // the next case inserts them again and counts notifications.
        db::Transaction t(conn());
        const auto selecao = romaneio(40, c.notas, 100);
        envia(selecao);
        const db::ResultSet r = notificacoes();
        // Two addresses of the carrier: each group once per address, the same text.
        ASSERT_EQ(r.rowCount(), int(c.grupos.size()) * 2) << c.notas;
        // Group g occupies rows 2g and 2g + 1, one per address. With 25 invoices there are six
        // rows, and the last group is in rows 4 and 5.
        for (std::size_t g = 0; g < c.grupos.size(); ++g) {
            const QString corpo = r.value(int(g) * 2, 2).toString();
            EXPECT_EQ(r.value(int(g) * 2 + 1, 2).toString(), corpo);
            EXPECT_EQ(r.value(int(g) * 2, 0).toString(), QStringLiteral("frota@rapido.com.br"));
            EXPECT_EQ(r.value(int(g) * 2 + 1, 0).toString(), QStringLiteral("sac@rapido.com.br"));
            // Each invoice's block has one order line, so counting that label counts the invoices
            // in the body.
            EXPECT_EQ(int(corpo.count(QStringLiteral("     Pedido: "))), c.grupos[g]) << c.notas << " group " << g;
            const bool continua = g + 1 < c.grupos.size();
            EXPECT_EQ(corpo.endsWith(QStringLiteral("CONTINUE...")), continua) << c.notas << " group " << g;
        }
        t.rollback();
    }
}

TEST_F(EmailTransportadoraTeste, TextoDaNotificacaoEOrdemDosRomaneios)
{
    // List 40 is put first in the selection on purpose, so the expected order of 41 before 40
    // cannot come from the selection's own order.
    auto selecao = romaneio(40, 1, 100);
    const auto segundo = romaneio(41, 1, 200);
    selecao.insert(selecao.end(), segundo.begin(), segundo.end());
    const QStringList log = envia(selecao);
    // The log has one line per shipping list even though each list produces two notifications.
    EXPECT_EQ(log, QStringList({QStringLiteral("Enviando e-mail para Transportadora ..."),
                                QStringLiteral("E-mail do Romaneio (41) enviado para Transportadora (70)."),
                                QStringLiteral("E-mail do Romaneio (40) enviado para Transportadora (70)."),
                                QStringLiteral("Envio de email para Transportadora finalizado.")}));
    const db::ResultSet r = notificacoes();
    ASSERT_EQ(r.rowCount(), 4);
    // The later shipping list first.
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("Romaneio 41 placa QRS4T56"));
    EXPECT_EQ(r.value(2, 1).toString(), QStringLiteral("Romaneio 40 placa QRS4T56"));
    // The comparison is exact, including the decimal comma in 1250,5, the space after Kg, the
    // total without decimals and the blank line closing the block.
    EXPECT_EQ(r.value(2, 2).toString(), QStringLiteral("TRANSPORTES RAPIDO, notas de FRIGORIFICO BOM CORTE:\r\n"
                                                       "     Pedido: 9100\r\n"
                                                       "     Nota: 100\r\n"
                                                       "     Data: 16/12/2026\r\n"
                                                       "     Chave de Acesso: CHAVE100\r\n"
                                                       "     Peso Bruto: 1250,5 Kg \r\n"
                                                       "     Valor Total: R$ 8400\r\n"
                                                       "\r\n"));
    EXPECT_EQ(r.value(2, 3).toString(), QStringLiteral("faturamento@bomcorte.com.br"));
    EXPECT_EQ(r.value(2, 4).toInt(), 12);
    EXPECT_EQ(r.value(2, 5).toString(), QStringLiteral("100"));
    EXPECT_EQ(r.value(2, 6).toString(), QStringLiteral("KORVA_NFE.NOTA_FISCAL"));
    EXPECT_EQ(r.value(2, 7).toInt(), 1);
}

TEST_F(EmailTransportadoraTeste, SemNotaAutorizadaOuCadastroDaTransportadora)
{
    // The log tells the cases apart: the first two expect no line at all, while the last two
    // expect the start line, the reason and the closing line.
    struct Caso
    {
        const char *situacao;
        const char *comando;
        QString situacaoNota;
        QStringList log;
    };
    const QString inicio = QStringLiteral("Enviando e-mail para Transportadora ...");
    const QString fim = QStringLiteral("Envio de email para Transportadora finalizado.");
    // In the first case the command leaves the stored status at 'A', so the "D" in the selection
    // alone keeps the mail from being made.
    const Caso casos[] = {
        {"nota não autorizada", "UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A'", QStringLiteral("D"), {}},
        {"transportadora sem e-mail", "UPDATE KORVA_VEN.TRANSPORTADORA SET ENVIAR_EMAIL_TRANSPORTADORA = 0", QStringLiteral("A"), {}},
        {"sem texto de e-mail", "UPDATE KORVA_VEN.TRANSPORTADORA SET ID_AUTO_TEXTO = 99", QStringLiteral("A"),
         {inicio, QStringLiteral("Texto de E-mail da Transportadora (70) não configurado!"), fim}},
        {"sem endereço", "DELETE FROM KORVA_VEN.ENTIDADE_EMAIL", QStringLiteral("A"),
         {inicio, QStringLiteral("Nenhum e-mail da Transportadora (70) configurado!"), fim}},
    };
    for (const Caso &c : casos) {
        db::Transaction t(conn());
        auto selecao = romaneio(40, 2, 100);
        for (auto &n : selecao)
            n.situacao = c.situacaoNota;
        // The command has to run after the shipping list is inserted and before the sender, so
        // that it acts on the rows the sender will read.
        exec(c.comando);
        EXPECT_EQ(envia(selecao), c.log) << c.situacao;
        EXPECT_EQ(notificacoes().rowCount(), 0) << c.situacao;
        t.rollback();
    }
}

// The native console attaches each selected invoice's XML and DANFE: 25 invoices of one shipping list, the first
// 20 of them selected, go in 10 + 10 + 5 per address with "CONTINUE..." after the first two; each notification
// carries the files of its selected invoices only, recorded with it.
TEST_F(EmailTransportadoraTeste, CadaNotificacaoComOsArquivosDasNotasSelecionadas)
{
    const auto todas = romaneio(40, 25, 100);
    const std::vector<NotaEmailTransportadora> selecao(todas.begin(), todas.begin() + 20);
    EmailTransportadora email(conn(), {});
    email.anexos = [](const QString &chave) {
        std::vector<EmailTransportadora::Anexo> a;
        // mid(5) drops the letters CHAVE: CHAVE119 gives 119 and two files, CHAVE120 gives 120 and
        // an empty vector.
        const int numero = chave.mid(5).toInt();
        if (numero < 120)
            a = {{chave + QStringLiteral(".xml"), "<nfeProc/>"}, {chave + QStringLiteral(".pdf"), "%PDF-1.4"}};
        return a;
    };
    email.EnviarEmailTransportadora(selecao);
    // The LEFT JOIN keeps notifications without files, which count as 0. Grouping by id keeps the
    // two addresses' identical bodies apart.
    const db::ResultSet r = conn().query(QStringLiteral("SELECT N.DESTINATARIO, N.MENSAGEM, COUNT(A.ID_NOTIFICACAO_ANEXO) FROM KORVA.NOTIFICACAO N "
                                                        "LEFT JOIN KORVA.NOTIFICACAO_ANEXO A ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO "
                                                        "GROUP BY N.ID_NOTIFICACAO, N.DESTINATARIO, N.MENSAGEM ORDER BY N.ID_NOTIFICACAO"));
    ASSERT_EQ(r.rowCount(), 6);
    const int notas[] = {10, 10, 10, 10, 5, 5};
    // Ten invoices with two files each make 20. The last group holds invoices 120 to 124, which
    // were not selected, hence 0.
    const int anexos[] = {20, 20, 20, 20, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(int(r.value(i, 1).toString().count(QStringLiteral("     Pedido: "))), notas[i]) << i;
        EXPECT_EQ(r.value(i, 1).toString().endsWith(QStringLiteral("CONTINUE...")), i < 4) << i;
        EXPECT_EQ(r.value(i, 2).toInt(), anexos[i]) << i;
    }
    // The same file is recorded twice, once for each address's notification.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO WHERE NOME_ARQUIVO = 'CHAVE105.pdf'")).toInt(), 2);
}

// An attachment that cannot be made leaves no notification of its group at all (not one without its files); the
// next group is recorded with its own.
TEST_F(EmailTransportadoraTeste, UmAnexoQueFalhaNaoDeixaNotificacao)
{
    // Twelve invoices split into 100 to 109 and 110 to 111, which puts the failing CHAVE104 in the
    // first group.
    const auto selecao = romaneio(40, 12, 100);
    QStringList log;
    EmailTransportadora email(conn(), [&log](const QString &t, const QColor &) { log << t; });
    email.anexos = [](const QString &chave) {
        if (chave == QLatin1String("CHAVE104"))
            throw std::runtime_error("DANFE não gerado");
        return std::vector<EmailTransportadora::Anexo>{{chave + QStringLiteral(".xml"), "<nfeProc/>"}};
    };
    email.EnviarEmailTransportadora(selecao);
    // The exception does not leave the run: the failed group logs the error once per address, and
    // the second group still logs the list as sent.
    EXPECT_EQ(log, (QStringList{QStringLiteral("Enviando e-mail para Transportadora ..."),
                                QStringLiteral("Erro ao enviar email. Verifique os dados do Remetente e/ou Destinatário"),
                                QStringLiteral("Erro ao enviar email. Verifique os dados do Remetente e/ou Destinatário"),
                                QStringLiteral("E-mail do Romaneio (40) enviado para Transportadora (70)."),
                                QStringLiteral("Envio de email para Transportadora finalizado.")}));
    const db::ResultSet r = notificacoes();
    ASSERT_EQ(r.rowCount(), 2) << "only the second group, once per address";
    EXPECT_EQ(int(r.value(0, 2).toString().count(QStringLiteral("     Pedido: "))), 2);
    // Two invoices with one XML each, for two addresses, make 4. Files already produced for 100 to
    // 103 must not remain.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO")).toInt(), 4);
}

} // namespace
