#include "fiscal_services/core/CancelamentoNFe.h"
#include "tests/fiscal_services/PedidosExpedicao.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::fiscal_services;

namespace {

TEST(CancelamentoNFe, TheJustificationNeedsFifteenCharacters)
{
    EXPECT_EQ(validaJustificativa(QStringLiteral("123456789012345")), std::nullopt);
    EXPECT_EQ(validaJustificativa(QStringLiteral("12345678901234")), QStringLiteral("A justificativa deve conter mais de 15 caracteres!"));
    EXPECT_EQ(validaJustificativa(QString()), QStringLiteral("A justificativa deve conter mais de 15 caracteres!"));
    EXPECT_EQ(letraMotivo(MotivoCancelamento::DesistenciaVenda), "D");
    EXPECT_EQ(letraMotivo(MotivoCancelamento::NovoFaturamento), "N");
    EXPECT_EQ(numeroDoTexto(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(numeroDoTexto(QStringLiteral("4x")), 0);
    EXPECT_EQ(numeroDoTexto(QString()), 0);
}

// The confirmation's checks, in the dialog's order: each row is the state and the first refusal.
TEST(CancelamentoNFe, TheConfirmationRefusesInTheDialogsOrder)
{
    const QString ok = QStringLiteral("Cliente desistiu da compra");
    auto base = [&] {
        EstadoConfirmacao e;
        e.justificativa = ok;
        e.notaFaturamento = true;
        e.existeItensLeitor = true;
        return e;
    };
    struct Caso
    {
        const char *nome;
        std::function<void(EstadoConfirmacao &)> prepara;
        QString mensagem = {}; // empty: accepted
        bool erro = false;
        QString foco = {};
    };
    const Caso casos[] = {
        {"short justification", [](auto &e) { e.justificativa = QStringLiteral("curta demais"); }, QStringLiteral("A justificativa deve conter mais de 15 caracteres!"),
         true},
        {"not a shipping list: only the justification counts",
         [](auto &e) {
             e.notaFaturamento = false;
             e.motivo = MotivoCancelamento::Nenhum;
         },
         QString()},
        {"no reason", [](auto &e) { e.motivo = MotivoCancelamento::Nenhum; }, QStringLiteral("ATENÇÃO! Informe o Motivo do Cancelamento. Por favor verifique!")},
        {"withdrawal without the required reception",
         [](auto &e) { e.exigeRecepcao = true; },
         QStringLiteral("ATENÇÃO! Para o motivo \"Desistência da Venda\" é obrigatório informar uma Recepção Física encerrada e a mesma se encontra sem "
                        "preenchimento! Por favor, verifique!"),
         false, QStringLiteral("edtRecepcaoFisica")},
        {"withdrawal, reception not required", [](auto &) {}, QString()},
        {"withdrawal with its reception",
         [](auto &e) {
             e.exigeRecepcao = true;
             e.recepcao = QStringLiteral("77");
         },
         QString()},
        {"new invoicing without destination",
         [](auto &e) { e.motivo = MotivoCancelamento::NovoFaturamento; },
         QStringLiteral("ATENÇÃO! Para o motivo \"Novo Faturamento\" é obrigatório informar uma Pedido de Destino e o mesmo se encontra sem "
                        "preenchimento! Por favor, verifique!"),
         false, QStringLiteral("edtPedidoDestino")},
        {"new invoicing before the transfer finished",
         [](auto &e) {
             e.motivo = MotivoCancelamento::NovoFaturamento;
             e.pedidoDestino = QStringLiteral("200");
             e.transferenciaUnicaVisivel = true;
         },
         test::kRestaramItens},
        {"new invoicing after the transfer",
         [](auto &e) {
             e.motivo = MotivoCancelamento::NovoFaturamento;
             e.pedidoDestino = QStringLiteral("200");
             e.transferenciaUnicaVisivel = true;
             e.transferenciaRealizada = true;
         },
         QString()},
        {"several: a row without its reception",
         [](auto &e) {
             e.exigeRecepcao = true;
             e.variosDocumentos = true;
             e.documentos = {{QStringLiteral("1001"), 5, {}, 0}, {QStringLiteral("1002"), {}, {}, 0}};
         },
         QStringLiteral("ATENÇÃO!\rPara o motivo \"Desistência da Venda\" é obrigatório informar uma Recepção Física encerrada para Documento Nº 1002,\r e a "
                        "mesma se encontra sem preenchimento! Por favor, verifique!")},
        {"several withdrawals with their receptions, no transfer asked",
         [](auto &e) {
             e.exigeRecepcao = true;
             e.variosDocumentos = true;
             e.documentos = {{QStringLiteral("1001"), 5, {}, 0}, {QStringLiteral("1002"), 6, {}, 0}};
         },
         QString()},
        {"several: a row without its destination",
         [](auto &e) {
             e.motivo = MotivoCancelamento::NovoFaturamento;
             e.variosDocumentos = true;
             e.documentos = {{QStringLiteral("1001"), {}, 200, 1}, {QStringLiteral("1002"), {}, {}, 0}};
         },
         QStringLiteral("ATENÇÃO!\rPara o motivo \"Novo Faturamento\" é obrigatório informar um Pedido de Destino para Documento Nº 1002,\r e o mesmo se "
                        "encontra sem preenchimento! Por favor, verifique!")},
        {"several: a row not transferred",
         [](auto &e) {
             e.motivo = MotivoCancelamento::NovoFaturamento;
             e.variosDocumentos = true;
             e.documentos = {{QStringLiteral("1001"), {}, 200, 1}, {QStringLiteral("1002"), {}, 300, 0}};
         },
         test::kRestaramItens},
        {"several: every row transferred",
         [](auto &e) {
             e.motivo = MotivoCancelamento::NovoFaturamento;
             e.variosDocumentos = true;
             e.documentos = {{QStringLiteral("1001"), {}, 200, 1}, {QStringLiteral("1002"), {}, 300, 1}};
         },
         QString()},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EstadoConfirmacao e = base();
        caso.prepara(e);
        const auto recusa = verificaConfirmacao(e);
        if (caso.mensagem.isEmpty()) {
            EXPECT_FALSE(recusa.has_value()) << recusa->mensagem.toStdString();
            continue;
        }
        ASSERT_TRUE(recusa.has_value());
        EXPECT_EQ(recusa->mensagem, caso.mensagem);
        EXPECT_EQ(recusa->erro, caso.erro);
        EXPECT_EQ(recusa->foco, caso.foco);
    }
}

// Which panels the dialog shows for the documents selected, the company's parameters and the reason.
TEST(CancelamentoNFe, ThePanelsFollowTheDocumentsTheParametersAndTheReason)
{
    using M = MotivoCancelamento;
    struct Caso
    {
        const char *nome;
        bool faturamento;
        int comLeitor;
        bool exige;
        bool automatica;
        M motivo;
        // motivo, recepção, recepção editável, destino, destino editável, grade, coluna recepção editável, transferência única, colunas de transferência, modo vários
        std::array<bool, 10> esperado;
    };
    const Caso casos[] = {
        {"not a shipping list", false, 1, true, false, M::DesistenciaVenda, {false, false, false, false, false, false, false, false, false, false}},
        {"no reader items", true, 0, true, false, M::DesistenciaVenda, {false, false, false, false, false, false, false, false, false, false}},
        {"one, withdrawal, reception required", true, 1, true, false, M::DesistenciaVenda, {true, true, true, true, false, false, false, false, false, false}},
        {"one, withdrawal, reception not required", true, 1, false, false, M::DesistenciaVenda,
         {true, true, false, true, false, false, false, false, false, false}},
        {"one, new invoicing", true, 1, false, false, M::NovoFaturamento, {true, false, false, true, true, false, false, true, false, false}},
        {"several, withdrawal, automatic reception", true, 2, false, true, M::DesistenciaVenda,
         {true, false, false, false, false, true, false, false, false, false}},
        {"several, withdrawal, reception required", true, 2, true, false, M::DesistenciaVenda,
         {true, false, false, false, false, true, true, false, false, true}},
        {"several, withdrawal, neither", true, 2, false, false, M::DesistenciaVenda, {true, false, false, false, false, false, true, false, false, false}},
        {"several, new invoicing", true, 3, false, false, M::NovoFaturamento, {true, false, false, false, false, true, false, false, true, false}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EntradaPaineis e;
        e.notaFaturamento = caso.faturamento;
        e.existeItensLeitor = caso.comLeitor > 0;
        e.qtdComLeitor = caso.comLeitor;
        e.parametros = {caso.exige, caso.automatica};
        e.motivo = caso.motivo;
        const Paineis p = configuraPaineis(e);
        const std::array<bool, 10> obtido = {p.motivo,           p.recepcao,           p.recepcaoEditavel,       p.pedidoDestino,
                                             p.pedidoDestinoEditavel, p.variosDocumentos, p.colunaRecepcaoEditavel, p.transferenciaUnica,
                                             p.colunasTransferencia, p.modoVariosDocumentos};
        EXPECT_EQ(obtido, caso.esperado);
    }
}

class CancelamentoNFeBanco : public ::testing::Test
{
protected:
    void SetUp() override
    {
        b.cliente(500, QStringLiteral("Cliente"));
        b.exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA) VALUES (1, 500, 'Cliente', 'Cli')"));
        b.produto(10, QStringLiteral("Picanha"));
        b.produto(20, QStringLiteral("Alcatra"));
        // The invoice's own order 100 on shipping list 1, with its output note 9001 and a box.
        b.pedido(100, QStringLiteral("A"), 500, 1);
        b.item(1001, 100, 10);
        b.caixa(1, 1001, 10, 5001, 10);
        b.exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (9001, 1, 77, 100)"));
        // Candidate destinations: 200 free; 300 on a shipped list whose other order 301 holds a box; 400 holding a box itself
        // on a shipped list; 500 not approved; 600 with a similar product; 700 with a composed product.
        b.pedido(200, QStringLiteral("A"), 500, 2);
        b.item(2001, 200, 10);
        b.pedido(300, QStringLiteral("A"), 500, 3, 1, 1);
        b.exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SITUACAO, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) "
                              "VALUES (301, 'A', 500, 3, 1)"));
        b.item(3011, 301, 10);
        b.caixa(2, 3011, 10, 5002, 10);
        b.pedido(400, QStringLiteral("A"), 500, 4, 1, 1);
        b.item(4001, 400, 10);
        b.caixa(3, 4001, 10, 5003, 10);
        b.pedido(500, QStringLiteral("F"), 500, 5);
        b.pedido(600, QStringLiteral("A"), 500, 6);
        b.item(6001, 600, 20);
        b.exec(QStringLiteral("INSERT INTO KORVA_VEN.GRUPO_PRODUTO (ID_GRUPO_PRODUTO, SEQUENCIAL_PRODUTO, PRODUTO_SUBSTITUIDO) VALUES (1, 20, NULL)"));
        b.produto(70, QStringLiteral("Kit churrasco"), {}, 1);
        b.pedido(700, QStringLiteral("A"), 500, 7);
        b.item(7001, 700, 70);
        // Receptions of the output note: 11 closed with items; 12 open; 13 of another type; 14 without items; 15 of another note.
        for (const char *r : {"(11, 'N', DATA_FECHADA, 9001)", "(12, 'N', NULL, 9001)", "(13, 'D', DATA_FECHADA, 9001)", "(14, 'N', DATA_FECHADA, 9001)",
                              "(15, 'N', DATA_FECHADA, 9002)"})
            b.exec(QStringLiteral("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, TIPO_RECEPCAO, DATA_ENCERRAMENTO, SEQUENCIAL_NOTA_SAIDA) VALUES ") +
                       QString::fromLatin1(r).replace(QStringLiteral("DATA_FECHADA"), QStringLiteral(":D")),
                   db::Params{}.set(QStringLiteral("D"), QDateTime(QDate(2026, 12, 10), QTime(8, 0)), db::ParamType::DateTime));
        b.exec(QStringLiteral("UPDATE KORVA_VEN.RECEPCAO_PRODUTO SET CODIGO_EMPRESA = 1"));
        for (int r : {11, 12, 13, 15})
            b.exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO) VALUES (%1, %1)").arg(r));
    }

    test::FreshDatabase banco = test::freshDatabase();
    test::PedidosExpedicao b{*banco.connection};
};

TEST_F(CancelamentoNFeBanco, OnlyAClosedReceptionOfTheInvoicesNoteWithItemsIsAccepted)
{
    const std::pair<int, bool> casos[] = {{11, true}, {12, false}, {13, false}, {14, false}, {15, false}, {99, false}};
    for (const auto &[recepcao, aceita] : casos) {
        SCOPED_TRACE(recepcao);
        EXPECT_EQ(RecepcaoFisicaValida(*banco.connection, recepcao, 1, 9001), aceita);
    }
    EXPECT_FALSE(RecepcaoFisicaValida(*banco.connection, 11, 2, 9001)); // another company
    const SqlPesquisa s = SQLRecepcaoFisica(1, 9001);
    const db::ResultSet r = banco.connection->query(s.sql, s.valores);
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toInt(), 11);
    EXPECT_EQ(mensagemRecepcaoNaoEncerrada(true, QStringLiteral("77")),
              "Documento Nº 77, não será possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! Por favor, verifique!");
}

TEST_F(CancelamentoNFeBanco, TheDestinationOrderIsCheckedBeforeAnyTransfer)
{
    const QString similares = QStringLiteral("O Pedido de Destino informado possui itens de Composição ou Similares e será obrigado a fazer a "
                                             "transferência de produtos Expedidos manualmente!");
    struct Caso
    {
        double pedido;
        QString aviso;
        bool limpa;
    };
    const Caso casos[] = {
        {0, QString(), false},
        {200, QString(), false},
        {999, QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado não é valido, não possui Romaneio ou não está na situação de "
                             "Aprovado! Por favor, verifique!"),
         false},
        {500, QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado não é valido, não possui Romaneio ou não está na situação de "
                             "Aprovado! Por favor, verifique!"),
         false},
        {300, QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado possui Romaneio Expedido! Por favor, verifique!"), true},
        {400, QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado possui expedição! Por favor, verifique!"), true},
        {600, similares + QLatin1Char(' '), false},
        {700, similares, false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.pedido);
        const ResultadoValidaDestino r = ValidaPedidoDestino(*banco.connection, caso.pedido, 1);
        EXPECT_EQ(r.aviso, caso.aviso);
        EXPECT_EQ(r.limpaDestino, caso.limpa);
    }
    // The look-up offers the approved orders on a shipping list that hold no box yet.
    const SqlPesquisa s = SQLPedidoDestino(1);
    const db::ResultSet r = banco.connection->query(s.sql, s.valores);
    QStringList numeros;
    for (int i = 0; i < r.rowCount(); ++i)
        numeros << r.value(i, 0).toString();
    EXPECT_EQ(numeros.join(QLatin1Char(',')), "700,600,300,200");
}

TEST_F(CancelamentoNFeBanco, ATypedDestinationMustDifferFromTheOriginAndHoldNoBox)
{
    ResultadoValidaPedido r = ValidaPedido(*banco.connection, 100, 100, 0, 1);
    EXPECT_FALSE(r.aceito);
    EXPECT_EQ(r.aviso, "O Pedido de Destino informado não pode ser o mesmo que o Pedido Origem! ");
    r = ValidaPedido(*banco.connection, 100, 400, 0, 1);
    EXPECT_FALSE(r.aceito);
    EXPECT_EQ(r.aviso, "Não é possível cancelar a Nota porque o Pedido informado já esta expedido! Por favor, verifique!");
    // The destination the boxes already went to is not refused for holding them.
    EXPECT_TRUE(ValidaPedido(*banco.connection, 100, 400, 400, 1).aceito);
    EXPECT_TRUE(ValidaPedido(*banco.connection, 100, 200, 0, 1).aceito);
    const ParametrosVendasCancelamento semLinha = LeParametrosVendasCancelamento(*banco.connection, 1);
    EXPECT_FALSE(semLinha.exigeRecepcao);
    b.exec(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, EXIGE_RECEPCAO_CANCELAMENTO, REALIZA_RECEPCAO_AUTO) VALUES (1, 1, 0)"));
    const ParametrosVendasCancelamento p = LeParametrosVendasCancelamento(*banco.connection, 1);
    EXPECT_TRUE(p.exigeRecepcao);
    EXPECT_FALSE(p.recepcaoAutomatica);
}

} // namespace
