// The invoice's other lists on the backend under test: attachments stored and opened back from a
// private copy, the sales-order invoice links with their sum check, the equipment history's asset check
// and the return-occurrence bulletins with their values and link compensation.
#include "entry_invoice/core/VinculosNota.h"
#include "globals/AnexoTemporario.h"
#include "globals/ErroRotina.h"
#include "items/core/AnexosNota.h"
#include "payables/core/AnexoTitulo.h"
#include "platform/core/Errors.h"
#include "platform/db/ResultSet.h"
#include "tests/items/core/ItemsFixture.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Invoice 100 (total 100.00, client 900 of company 1) with a payable title 500 of its own.
class VinculosNota : public test::ItemsDatabaseTest
{
protected:
    // Invoice 200, with a total of 50.00, is the second invoice of the same company. It lets a
    // test show that a rule holds per invoice and not across all of them.
    void SetUp() override
    {
        ItemsDatabaseTest::SetUp();
        insert(QStringLiteral("KORVA_FIN.CLIENTE"), {{"CODIGO_CLIENTE", 900}, {"RAZAO_SOCIAL", QStringLiteral("Açougue Central")}, {"CGC", QStringLiteral("99888777000166")}});
        insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"),
               {{"SEQUENCIAL_NOTA_ENTRADA", 100}, {"CODIGO_EMPRESA", 1}, {"NOTA_ENTRADA", 5001}, {"SITUACAO", QStringLiteral("A")}, {"VALOR_TOTAL", 100.0}});
        insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"),
               {{"SEQUENCIAL_NOTA_ENTRADA", 200}, {"CODIGO_EMPRESA", 1}, {"NOTA_ENTRADA", 5002}, {"SITUACAO", QStringLiteral("A")}, {"VALOR_TOTAL", 50.0}});
        // The viewer is swapped for a recorder that opens nothing and reports success. The call
        // returns the viewer set before, kept for TearDown. The lambda holds this fixture's
        // address, so it must not stay installed after the test.
        anterior = globals::SetVisualizadorArquivo([this](const QString &caminho) {
            abertos << caminho;
            return true;
        });
    }
    void TearDown() override
    {
        // The earlier viewer goes back while the fixture still exists; a later opening would
        // otherwise call a lambda whose object is gone.
        globals::SetVisualizadorArquivo(anterior);
        ItemsDatabaseTest::TearDown();
    }
    // Turns the outcome of a call into one string, so that a refusal and an acceptance are
    // compared in the same way. A RecusaVinculo gives its message; an exception of another type is
    // not caught here and fails the test instead of passing as a refusal.
    template <typename F>
    QString recusa(F &&f)
    {
        try {
            f();
        } catch (const RecusaVinculo &r) {
            return r.mensagem;
        }
        // A marker instead of an empty string: a refusal that carried no text would otherwise look
        // like an acceptance.
        return QStringLiteral("<aceito>");
    }
    // Paths handed to the viewer, in order of opening. They pile up until a test clears them.
    QStringList abertos;
    globals::VisualizadorArquivo anterior;
};

TEST_F(VinculosNota, AnAttachmentIsOpenedBackByteIdenticalFromAPrivateCopyUnderASafeName)
{
    // The content starts as a PDF for all the names below, so the different outcomes can come from
    // the stored name alone. With the 256 values appended it is 265 bytes long, and a copy cut at
    // the zero byte or with line ends translated would differ.
    QByteArray conteudo("%PDF-1.4\n");
    for (int i = 0; i < 256; ++i)
        conteudo.append(char(i)); // every byte value, the zero included
    // Directories are dropped for both kinds of separator, and a name of which nothing usable is
    // left, such as "..", becomes "anexo". In relatorio.pdf.desktop the inner .pdf does not help:
    // the name is still refused.
    const struct
    {
        const char *nomeArmazenado;
        const char *nomeCopia; // empty: refused, nothing written
    } casos[] = {
        {"contrato.pdf", "contrato.pdf"},
        {"../../../etc/cron.d/tarefa.pdf", "tarefa.pdf"},
        {"C:\\Users\\fiscal\\..\\nota.xml", "nota.xml"},
        {"..", "anexo"},
        {"setup.exe", ""},
        {"limpa.sh", ""},
        {"relatorio.pdf.desktop", ""},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nomeArmazenado);
        // Without this the paths of earlier cases would remain, and both the check for exactly one
        // opening and the check for none would fail.
        abertos.clear();
        // The save accepts all these names, the refused ones included. The name is judged when the
        // attachment is opened, so a row stored with a refused name can exist and must be handled
        // there.
        const double id = items::gravaAnexo(conn(), QStringLiteral("A"),
                                            {0, 100, QString::fromUtf8(caso.nomeArmazenado), QStringLiteral("Contrato do frete")}, conteudo);
        if (*caso.nomeCopia == 0) {
            // The error has to come before the viewer is reached, which the empty list on the next
            // line confirms.
            EXPECT_THROW(abreAnexoNota(conn(), QStringLiteral("N"), id), globals::ErroRotina);
            EXPECT_TRUE(abertos.isEmpty());
            continue;
        }
        const QString copia = abreAnexoNota(conn(), QStringLiteral("N"), id);
        // The viewer must get exactly the path that is returned, and once. The assertion stops the
        // test here because the checks below read that file.
        ASSERT_EQ(abertos, QStringList{copia});
        EXPECT_EQ(QFileInfo(copia).fileName(), QString::fromLatin1(caso.nomeCopia));
        // absolutePath leaves the file name out, so the marker has to be in a directory of the
        // path; a prefix on the file itself would not satisfy this.
        EXPECT_TRUE(QFileInfo(copia).absolutePath().contains(QStringLiteral("korva-anexo-")));
        EXPECT_FALSE(QFileInfo(copia).isExecutable());
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), conteudo);
    }
}

TEST_F(VinculosNota, TheAttachmentListHoldsTheInvoicesOwnAndItsTitlesAttachments)
{
    // The title reaches the list through its SEQUENCIAL_NOTA_ENTRADA, and its number becomes part
    // of the origin text, "Título - 5001/1".
    insert(QStringLiteral("KORVA_FIN.TITULO_PAGAR"), {{"SEQUENCIAL_TITULO_PAGAR", 500}, {"NUMERO_TITULO", QStringLiteral("5001/1")}, {"SEQUENCIAL_NOTA_ENTRADA", 100}});
    insert(QStringLiteral("KORVA_FIN.TITULO_PAGAR_ANEXOS"), {{"ID_TITULO_PAGAR_ANEXOS", 7}, {"SEQUENCIAL_TITULO_PAGAR", 500}, {"DESCRICAO", QStringLiteral("Boleto")},
                                                             {"NOME_ARQUIVO", QStringLiteral("boleto.pdf")}, {"ARQUIVO", QByteArray("boleto")}});
    items::gravaAnexo(conn(), QStringLiteral("A"), {0, 100, QStringLiteral("xml.zip"), QStringLiteral("XML")}, QByteArray("zip"));
    const db::ResultSet lista = conn().query(payables::SQLNotaEntradaAnexos(), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 100}});
    ASSERT_EQ(lista.rowCount(), 2);
    // Keyed by type, so the test does not depend on the order of the two rows. Two rows of the
    // same type would leave the other key empty and fail below.
    QMap<QString, QString> origens;
    for (int i = 0; i < 2; ++i)
        origens[lista.value(i, QStringLiteral("TIPO")).toString()] = lista.value(i, QStringLiteral("ORIGEM")).toString();
    EXPECT_EQ(origens.value(QStringLiteral("N")), QStringLiteral("Nota Entrada"));
    EXPECT_EQ(origens.value(QStringLiteral("T")), QStringLiteral("Título - 5001/1"));
    // A title's attachment opens from the titles' table; it cannot be changed here.
    const QString copia = abreAnexoNota(conn(), QStringLiteral("T"), 7);
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("boleto"));
    EXPECT_FALSE(botoesAnexo(QStringLiteral("A"), QStringLiteral("T")).habilitado);
    EXPECT_TRUE(botoesAnexo(QStringLiteral("A"), QStringLiteral("N")).habilitado);
    // With F as the first argument even the invoice's own attachment may not be changed, though
    // the same type is enabled under A.
    EXPECT_FALSE(botoesAnexo(QStringLiteral("F"), QStringLiteral("N")).mudar);
}

TEST_F(VinculosNota, ASalesOrderInvoiceLinkMayNotPassTheInvoiceTotalNorRepeat)
{
    insert(QStringLiteral("KORVA_VEN.ORDEM_VENDA"), {{"ID_ORDEM_VENDA", 3}, {"DESCRICAO", QStringLiteral("Exportação lote 3")}, {"CODIGO_EMPRESA", 1}});
    for (int id : {31, 32})
        insert(QStringLiteral("KORVA_VEN.INVOICE"), {{"ID_INVOICE", id}, {"NUMERO_INVOICE", QStringLiteral("INV-%1").arg(id)}, {"ID_ORDEM_VENDA", 3}});
    // The trailing space belongs to the message, as the whole text is compared.
    const QString excede = QStringLiteral("A soma das despesas por Invoice não pode ultrapassar o Valor Total da Nota! ");
    const QString repetida = QStringLiteral("Operação não permitida ! Selecione uma invoice que não esteja relacionada para esta Nota de Entrada !");
    // Receives the new link's key from inside the lambda, since recusa hands back text only. The
    // later calls pass this key to change the link, where 0 creates one.
    double primeira = 0;
    EXPECT_EQ(recusa([&] { primeira = gravaInvoiceNota(conn(), 100, 100, 0, 31, 60); }), QStringLiteral("<aceito>"));
    // 60 + 40.01 = 100.01, one cent above the invoice total of 100.
    EXPECT_EQ(recusa([&] { gravaInvoiceNota(conn(), 100, 100, 0, 32, 40.01); }), excede);
    // 60 + 10 = 70 would fit the total, so the repeated sales-order invoice is the one reason left
    // to refuse.
    EXPECT_EQ(recusa([&] { gravaInvoiceNota(conn(), 100, 100, 0, 31, 10); }), repetida);
    // Still 60: neither refused call left a row behind.
    EXPECT_DOUBLE_EQ(somaInvoices(conn(), 100), 60);
    // 60 + 40 = 100 reaches the total exactly, which is allowed.
    EXPECT_EQ(recusa([&] { gravaInvoiceNota(conn(), 100, 100, 0, 32, 40); }), QStringLiteral("<aceito>"));
    // Changing the first link counts the others only.
    EXPECT_EQ(recusa([&] { gravaInvoiceNota(conn(), 100, 100, primeira, 31, 60.01); }), excede);
    // 40 + 55 = 95 fits. Were the link's own old 60 counted, the sum would be 155; the repeat
    // check must likewise skip the link being changed, as 31 is already on it.
    EXPECT_EQ(recusa([&] { gravaInvoiceNota(conn(), 100, 100, primeira, 31, 55); }), QStringLiteral("<aceito>"));
    // The same sales-order invoice on another entry invoice is accepted.
    EXPECT_EQ(recusa([&] { gravaInvoiceNota(conn(), 200, 50, 0, 31, 50); }), QStringLiteral("<aceito>"));
    const db::ResultSet links = conn().query(SQLNotaEntradaInvoice(), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 100}});
    // The link of invoice 200 to the same INV-31 must not appear here. The checks below read row 0
    // as INV-31, so they rely on the order the query gives.
    ASSERT_EQ(links.rowCount(), 2);
    EXPECT_EQ(links.value(0, QStringLiteral("NUMERO_INVOICE")).toString(), QStringLiteral("INV-31"));
    EXPECT_EQ(links.value(0, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("Exportação lote 3"));
    EXPECT_DOUBLE_EQ(links.value(0, QStringLiteral("VALOR")).toDouble(), 55);

    // The footer's check: above the total and above 0 only.
    const struct
    {
        // In the pair 0 and -5 the sum is above the total but not above 0, so no message is due.
        double soma, total;
        bool mostra;
    } rodape[] = {{100.01, 100, true}, {100, 100, false}, {0, -5, false}, {0, 0, false}};
    for (const auto &r : rodape)
        EXPECT_EQ(mensagemSomaInvoices(r.soma, r.total).isEmpty(), !r.mostra) << r.soma << " / " << r.total;
}

TEST_F(VinculosNota, AHistoryNoteNeedsAnAssetTheInvoiceChargedCostTo)
{
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 4}, {"CODIGO_BEM", 40}, {"DESCRICAO", QStringLiteral("Caminhão baú")}});
    // Asset 5 exists but has no cost row on invoice 100, so its refusal below is about the missing
    // charge and not about an unknown asset.
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 5}, {"CODIGO_BEM", 50}, {"DESCRICAO", QStringLiteral("Empilhadeira")}});
    insert(QStringLiteral("KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"), {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"ID_BEM", 4}});
    EXPECT_EQ(recusa([&] { gravaHistoricoEquipamento(conn(), 100, 0, 5, QStringLiteral("Troca de pneus")); }),
              QStringLiteral("Bem Inválido! Não existe lançamentos para o mesmo nesta nota !"));
    // Ten characters longer than the short text of the list: OBSERVACOES must return all 60,
    // OBSERVACAO the first 50.
    const QString nota60 = QString(60, QLatin1Char('x'));
    EXPECT_EQ(recusa([&] { gravaHistoricoEquipamento(conn(), 100, 0, 4, nota60); }), QStringLiteral("<aceito>"));
    const db::ResultSet h = conn().query(SQLHistoricoEquip(), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 100}});
    ASSERT_EQ(h.rowCount(), 1);
    // The list shows the asset's code, 40, and not the key 4 that the save was given.
    EXPECT_EQ(h.value(0, QStringLiteral("CODIGO_BEM")).toInt(), 40);
    EXPECT_EQ(h.value(0, QStringLiteral("OBSERVACOES")).toString(), nota60);
    EXPECT_EQ(h.value(0, QStringLiteral("OBSERVACAO")).toString(), QString(50, QLatin1Char('x')));
}

// Bulletins 41 (client 900, two items) and 42 (no items) of company 1, both free.
class BoletinsNota : public VinculosNota
{
protected:
    void SetUp() override
    {
        VinculosNota::SetUp();
        insert(QStringLiteral("KORVA_VEN.PRODUTO"), {{"SEQUENCIAL_PRODUTO", 1}, {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("KG")}});
        insert(QStringLiteral("KORVA_VEN.PRODUTO"), {{"SEQUENCIAL_PRODUTO", 2}, {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("CX")}});
        // The card check gets here from the bulletin through its sales order 61, whose collection
        // kind has type CT.
        insert(QStringLiteral("KORVA_FIN.ESPECIE_COBRANCA"), {{"ID_ESPECIE_COBRANCA", 8}, {"DESCRICAO", QStringLiteral("Cartão")}, {"TIPO", QStringLiteral("CT")}});
        insert(QStringLiteral("KORVA_VEN.PEDIDO"), {{"SEQUENCIAL_PEDIDO", 61}, {"ID_ESPECIE_COBRANCA", 8}});
        for (int id : {41, 42})
            insert(QStringLiteral("KORVA_VEN.BOLETIM_OCORRENCIA_DEV"), {{"ID_BOLETIM_OCORRENCIA_DEV", id}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 900},
                                                                        {"SEQUENCIAL_PEDIDO", 61}, {"OPERACAO", QStringLiteral("P")}, {"NOTA_ENTRADA", 0}});
        // 10.5 kg at 2.00 = 21.00 (no unit is KG too); 3 boxes at 4.333 = 13.00 (12.999 rounded).
        insert(QStringLiteral("KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM"),
               {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", 1}, {"ID_BOLETIM_OCORRENCIA_DEV", 41}, {"SEQUENCIAL_PRODUTO", 1}, {"PESO", 10.5}, {"QUANTIDADE", 99.0}, {"VALOR_UNITARIO", 2.0}});
        // Both items carry a figure that must not be used: by quantity the first would be 99 x
        // 2.00 = 198.00, by weight the second 7 x 4.333 = 30.33. Taking the wrong column therefore
        // shows in the total.
        insert(QStringLiteral("KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM"),
               {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", 2}, {"ID_BOLETIM_OCORRENCIA_DEV", 41}, {"SEQUENCIAL_PRODUTO", 2}, {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("CX")},
                {"PESO", 7.0}, {"QUANTIDADE", 3.0}, {"VALOR_UNITARIO", 4.333}});
    }
    // Returned as a QVariant because a free bulletin has NULL here, which toInt would turn into 0.
    QVariant notaDoBoletim(int id)
    {
        return conn().scalar(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = :B"),
                             {{QStringLiteral("B"), id}});
    }
    // In this table NOTA_ENTRADA is a 0 or 1 flag kept apart from the link column, so the two can
    // disagree and are checked separately.
    int flagDoBoletim(int id)
    {
        return conn().scalar(QStringLiteral("SELECT NOTA_ENTRADA FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = :B"), {{QStringLiteral("B"), id}})
            .toInt();
    }
};

TEST_F(BoletinsNota, TheBulletinsValueFillsTheInvoiceAndComesOffAgain)
{
    // 21.00 + 13.00 = 34.00; without rounding the second item to the cent it would be 33.999.
    const ValorBoletim b = valorBoletim(conn(), 41);
    EXPECT_DOUBLE_EQ(b.valor, 34.0);
    EXPECT_EQ(b.codigoCliente.toInt(), 900);

    // A fixed day passed in as today keeps the result independent of the clock.
    const QDate hoje(2026, 3, 12);
    const struct
    {
        // The values stand in the order products total, invoice total, client, issue date. A first
        // bulletin replaces the totals and the client, so 999 becomes 34. A second one adds 34 +
        // 34 = 68 and sets the invoice total to the same 68, not to 80 + 34 = 114.
        const char *caso;
        ValoresNotaBoletim antes;
        bool adiciona, temBoletins;
        ValoresNotaBoletim depois;
    } casos[] = {
        {"first bulletin, no issue date", {0, 999, QVariant(), QVariant()}, true, false, {34, 34, 900, hoje}},
        {"first bulletin keeps the issue date", {5, 5, 1, QDate(2026, 3, 1)}, true, false, {34, 34, 900, QDate(2026, 3, 1)}},
        {"second bulletin adds; the total follows the products", {34, 80, 900, hoje}, true, true, {68, 68, 900, hoje}},
        {"removing takes it off; client and date stay", {68, 68, 900, hoje}, false, true, {34, 34, 900, hoje}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const ValoresNotaBoletim r = PreencherDados(c.antes, c.adiciona, c.temBoletins, b, hoje);
        EXPECT_DOUBLE_EQ(r.totalProdutos, c.depois.totalProdutos);
        EXPECT_DOUBLE_EQ(r.valorTotal, c.depois.valorTotal);
        EXPECT_EQ(r.codigoCliente.toInt(), c.depois.codigoCliente.toInt());
        EXPECT_EQ(r.dataEmissao.toDate(), c.depois.dataEmissao.toDate());
    }
}

TEST_F(BoletinsNota, LinkingFollowsTheFlagAndAFailedSaveUnlinksAndGivesTheValuesBack)
{
    const ValoresNotaBoletim antes{10, 10, QVariant(), QVariant()};
    // Without items: refused before anything changes.
    EXPECT_EQ(recusa([&] { adicionaBoletim(conn(), 100, 42, false, true, antes, QDate(2026, 3, 12), {}); }),
              QStringLiteral("Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. "));
    // The first bulletin saves the invoice first; a refused save leaves the bulletin free.
    EXPECT_EQ(recusa([&] {
                  // The save's own error must come back as a RecusaVinculo with the prefix before
                  // its text; recusa would not catch the plain exception.
                  adicionaBoletim(conn(), 100, 41, false, true, antes, QDate(2026, 3, 12),
                                  [](const ValoresNotaBoletim &) { throw core::Exception(QStringLiteral("Informe a natureza da operação.")); });
              }),
              QStringLiteral("Problemas ao adicionar o B.O.! Informe a natureza da operação."));
    // Link and flag must both be back as they were, or the bulletin would stay taken by an invoice
    // that was not saved.
    EXPECT_TRUE(notaDoBoletim(41).isNull());
    EXPECT_EQ(flagDoBoletim(41), 0);
    // Saved: linked, with the flag for a category that maintains it.
    std::optional<ValoresNotaBoletim> gravados;
    // The callback stands for saving the invoice and receives the new values. The optional shows
    // that it was called at all. As the first bulletin, 41 replaces the 10.00 entered before,
    // giving 34 and not 44.
    const ValoresNotaBoletim novos =
        adicionaBoletim(conn(), 100, 41, false, true, antes, QDate(2026, 3, 12), [&](const ValoresNotaBoletim &v) { gravados = v; });
    ASSERT_TRUE(gravados.has_value());
    EXPECT_DOUBLE_EQ(gravados->valorTotal, 34);
    EXPECT_DOUBLE_EQ(novos.totalProdutos, 34);
    EXPECT_EQ(notaDoBoletim(41).toInt(), 100);
    EXPECT_EQ(flagDoBoletim(41), 1);
    EXPECT_TRUE(possuiBOPedidoVendaCartao(conn(), 100)); // its sales order is paid by card
    // Without the flag's upkeep, the flag stays as it is.
    const ValoresNotaBoletim depois = removeBoletim(conn(), 100, 41, false, novos);
    // 34 - 34 = 0: removing subtracts the bulletin's value and does not bring back the 10.00 that
    // stood there before it was linked.
    EXPECT_DOUBLE_EQ(depois.totalProdutos, 0);
    EXPECT_TRUE(notaDoBoletim(41).isNull());
    EXPECT_EQ(flagDoBoletim(41), 1);
    // Order 61 is still of the card kind, but no bulletin ties it to the invoice any more.
    EXPECT_FALSE(possuiBOPedidoVendaCartao(conn(), 100));
}

TEST_F(BoletinsNota, TheLookUpOffersTheCompanysFreeBulletinsOfTheClientOrItsHeadOffice)
{
    // Client 901 has no CGC of its own here; its CGC_MATRIZ equals the CGC of client 900, and that
    // brings its bulletin 43 into the result.
    insert(QStringLiteral("KORVA_FIN.CLIENTE"), {{"CODIGO_CLIENTE", 901}, {"RAZAO_SOCIAL", QStringLiteral("Açougue Central filial")}, {"CGC_MATRIZ", QStringLiteral("99888777000166")}});
    insert(QStringLiteral("KORVA_VEN.BOLETIM_OCORRENCIA_DEV"), {{"ID_BOLETIM_OCORRENCIA_DEV", 43}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 901}, {"OPERACAO", QStringLiteral("I")}});
    insert(QStringLiteral("KORVA_VEN.BOLETIM_OCORRENCIA_DEV"), {{"ID_BOLETIM_OCORRENCIA_DEV", 44}, {"CODIGO_EMPRESA", 2}, {"CODIGO_CLIENTE", 900}, {"OPERACAO", QStringLiteral("I")}});
    insert(QStringLiteral("KORVA_VEN.BOLETIM_OCORRENCIA_DEV"), {{"ID_BOLETIM_OCORRENCIA_DEV", 45}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 900}, {"OPERACAO", QStringLiteral("R")}});
    // The flag alone takes 42 out of the offer, although its link column is still NULL.
    conn().execute(QStringLiteral("UPDATE KORVA_VEN.BOLETIM_OCORRENCIA_DEV SET NOTA_ENTRADA = 1 WHERE ID_BOLETIM_OCORRENCIA_DEV = 42"));
    // The order is appended to the query text, so that text must end where an ORDER BY can follow,
    // and its first column must be the bulletin's key.
    const db::ResultSet r = conn().query(SQLPesquisaBoletins() + QStringLiteral(" ORDER BY 1"),
                                         {{QStringLiteral("EMPRESA"), 1}, {QStringLiteral("CLIENTE"), 900}, {QStringLiteral("CGC"), QStringLiteral("99888777000166")}});
    QList<int> ids;
    for (int i = 0; i < r.rowCount(); ++i)
        ids << r.value(i, 0).toInt();
    // Bulletin 43 has no items and is offered all the same: a bulletin without items is refused
    // when it is added, not in the look-up.
    EXPECT_EQ(ids, (QList<int>{41, 43}));
}

} // namespace
