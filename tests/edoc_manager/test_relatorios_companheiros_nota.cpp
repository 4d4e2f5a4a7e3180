#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/windows/RelatoriosCompanheirosNota.h"
#include "platform/db/Connection.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VisoesNFeDeTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// The report's PDF written where the window shots go (a temporary folder otherwise) and its pages read back.
QStringList pdfLidoDeVolta(const fiscalprint::FolhaDocumento &folha, const QString &nome, QTemporaryDir &dir)
{
    const QString pasta = qEnvironmentVariableIsSet("KORVA_WINDOW_SHOTS") ? qEnvironmentVariable("KORVA_WINDOW_SHOTS") : dir.path();
    QDir().mkpath(pasta);
    const QString arquivo = QDir(pasta).filePath(nome);
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(folha.pdf());
    f.close();
    return reporttest::havePdfToText() ? reporttest::pdfPages(arquivo) : QStringList();
}

// The plant (company 1, FRIGORIFICO BOA CARNE LTDA, town TABRENZ) counting a stub pending after 10 days; company 2
// does not print the report and company 3 does but the user may not see it. Customers 800 ACOUGUE BOM PRECO and
// 801 BAR DO ZE have invoices on shipping list 70 (the one the window was opened for); 802 CASA DE CARNES has none.
// Representative 900 (trade name JOAO) sells order 50. The day of the report is 17/12/2026.
class RelatoriosCompanheirosNotaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = test::freshDatabase();
        c = db.connection.get();
        test::empresaDeTeste(*c, false, false);
        c->execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CIDADE = 'TABRENZ' WHERE CODIGO_EMPRESA = 1"));
        c->execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'OUTRA PLANTA LTDA')"));
        c->execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'PLANTA VIZINHA LTDA')"));
        for (const auto &[empresa, imprime] : {std::pair{1, 1}, {2, 0}, {3, 1}})
            test::insere(*c, QStringLiteral("KORVA_VEN.PARAMETROS"),
                         {{"CODIGO_EMPRESA", empresa}, {"CANHOTO_PENDENTE_DIAS", 10}, {"IMPRIME_CANHOTO_PENDENTE_FAT", imprime}});
        // The user's permission on company 1 twice, as a register may hold it: no row comes out twice.
        for (int empresa : {1, 1, 2})
            c->execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, :E)"),
                       {{QStringLiteral("U"), c->user()}, {QStringLiteral("E"), empresa}});
        const struct
        {
            int id;
            const char *nome, *fantasia, *cnpj;
        } entidades[] = {{800, "ACOUGUE BOM PRECO", "", "11111111000111"}, {801, "BAR DO ZE", "", "22222222000122"},
                         {802, "CASA DE CARNES", "", "33333333000133"}, {900, "JOAO DA SILVA", "JOAO", ""}};
        for (const auto &e : entidades)
            test::insere(*c, QStringLiteral("KORVA_VEN.ENTIDADE"),
                         {{"ID_ENTIDADE", e.id}, {"CODIGO_ENTIDADE", e.id}, {"NOME", e.nome}, {"NOME_FANTASIA", e.fantasia}, {"CPF_CNPJ", e.cnpj},
                          {"CIDADE", "TABRENZ"}, {"FONE", "1133334444"}});
        test::insere(*c, QStringLiteral("KORVA_VEN.PEDIDO"), {{"SEQUENCIAL_PEDIDO", 50}, {"CODIGO_CLIENTE", 800}, {"CODIGO_REPRESENTANTE", 900}});
        GravaSelecao(*c, ChaveRomaneios, {70});
    }

    void nota(int seq, int numero, int cliente, const QDate &saida, int empresa = 1, int pedido = 0, const char *situacao = "A", int romaneio = 0)
    {
        test::insere(*c, QStringLiteral("KORVA_MAT.NOTA_SAIDA"),
                     {{"SEQUENCIAL_NOTA_SAIDA", seq}, {"NOTA_SAIDA", numero}, {"SERIE", "1"}, {"CODIGO_EMPRESA", empresa}, {"CODIGO_CLIENTE", cliente},
                      {"DATA_EMISSAO", saida}, {"DATA_SAIDA", saida}, {"VALOR_TOTAL", 1500.75}, {"SITUACAO", situacao}, {"PLACA_VEICULO", "ABC1D23"},
                      {"SEQUENCIAL_PEDIDO", pedido == 0 ? QVariant() : QVariant(pedido)}, {"SEQUENCIAL_ROMANEIO", romaneio == 0 ? QVariant() : QVariant(romaneio)},
                      {"ID_NOTA_FISCAL", seq + 300}});
    }

    void nfe(int seq, const char *origem, const char *chave = "")
    {
        test::insere(*c, QStringLiteral("KORVA_NFE.NOTA_FISCAL"),
                     {{"ID_NOTA_FISCAL", seq + 300}, {"CODIGO_EMPRESA", 1}, {"SITUACAO", "A"}, {"ORIGEM", origem}, {"CHAVE_ACESSO", chave}});
    }

    test::FreshDatabase db;
    db::Connection *c = nullptr;
    const QDate hoje{2026, 12, 17};
};

// Which invoices are pending: 10 days back exactly counts, 9 do not; a stub with a number is back, a stub row
// without one is not; cancelled invoices, customers outside the shipping lists, companies that do not print the
// report or that the user may not see are left out; an invoice without an order counts only when its origin is
// other than 'A'. By customer name, then issue date.
TEST_F(RelatoriosCompanheirosNotaTest, PendingStubsOfTheShippingListsCustomers)
{
    nota(1, 1001, 800, hoje, 1, 0, "A", 70);              // on the list, left today
    nota(9, 1009, 801, hoje, 1, 0, "A", 70);              // on the list, left today
    nota(2, 1002, 800, QDate(2026, 12, 7), 1, 50);        // 10 days: pending, with its representative
    nota(3, 1003, 800, QDate(2026, 12, 8), 1, 50);        // 9 days
    nota(4, 1004, 801, QDate(2026, 11, 30));              // no order, origin B
    nota(5, 1005, 801, QDate(2026, 11, 30));              // no order, origin A
    nota(6, 1006, 800, QDate(2026, 11, 1));               // stub back
    nota(7, 1007, 800, QDate(2026, 11, 1));               // stub row without a number
    nota(8, 1008, 800, QDate(2026, 11, 1), 1, 0, "C");    // cancelled
    nota(10, 1010, 802, QDate(2026, 11, 1));              // not a customer of the list
    nota(11, 1011, 800, QDate(2026, 11, 1), 2);           // company without the report
    nota(12, 1012, 800, QDate(2026, 11, 1), 3);           // company the user may not see
    nfe(2, "B", "35261212345678000195550010000010021000010020");
    nfe(4, "B");
    nfe(5, "A");
    nfe(7, "B");
    test::insere(*c, QStringLiteral("KORVA_MAT.NOTA_SAIDA_CANHOTO"), {{"ID_NOTA_SAIDA_CANHOTO", 1}, {"SEQUENCIAL_NOTA_SAIDA", 6}, {"NUMERO_CANHOTO", "6"}});
    test::insere(*c, QStringLiteral("KORVA_MAT.NOTA_SAIDA_CANHOTO"), {{"ID_NOTA_SAIDA_CANHOTO", 2}, {"SEQUENCIAL_NOTA_SAIDA", 7}});

    const std::vector<CanhotoPendente> linhas = canhotosPendentes(*c, hoje);
    QStringList notas;
    for (const CanhotoPendente &l : linhas)
        notas << l.nota;
    EXPECT_EQ(notas, (QStringList{QStringLiteral("1007"), QStringLiteral("1002"), QStringLiteral("1004")}));
    ASSERT_EQ(linhas.size(), 3u);
    const CanhotoPendente &p = linhas[1];
    EXPECT_EQ(p.cliente, QStringLiteral("ACOUGUE BOM PRECO"));
    EXPECT_EQ(p.documentoCliente, QStringLiteral("11111111000111"));
    EXPECT_EQ(p.emissao, QStringLiteral("07/12/2026"));
    EXPECT_EQ(p.valor, QStringLiteral("1.500,75"));
    EXPECT_EQ(p.placa, QStringLiteral("ABC1D23"));
    EXPECT_EQ(p.representante, QStringLiteral("900 - JOAO"));
    EXPECT_EQ(p.chaveAcesso, QStringLiteral("35261212345678000195550010000010021000010020"));
    EXPECT_EQ(p.empresa, QStringLiteral("FRIGORIFICO BOA CARNE LTDA"));
    EXPECT_TRUE(linhas[2].representante.isEmpty());
    EXPECT_EQ(linhas[2].cliente, QStringLiteral("BAR DO ZE"));

    // The report: the heading, the rows, the count; the logo tried once.
    RelatorioCanhotosPendentes relatorio;
    const fiscalprint::FolhaDocumento folha = relatorio.prepara(*c, hoje);
    EXPECT_EQ(relatorio.ppImage3.tag, 1);
    ASSERT_EQ(folha.paginas(), 1);
    const QStringList textos = folha.textos(0);
    EXPECT_TRUE(textos.contains(QStringLiteral("CANHOTOS DE NOTAS FISCAIS PENDENTES")));
    EXPECT_TRUE(textos.contains(QStringLiteral("900 - JOAO")));
    EXPECT_TRUE(textos.contains(QStringLiteral("3 nota(s) pendente(s) - Página 1/1")));
    QTemporaryDir dir;
    const QStringList paginas = pdfLidoDeVolta(folha, QStringLiteral("canhotos-pendentes.pdf"), dir);
    if (reporttest::havePdfToText()) {
        ASSERT_EQ(paginas.size(), 1);
        EXPECT_TRUE(paginas[0].contains(QStringLiteral("BAR DO ZE")));
        EXPECT_TRUE(paginas[0].contains(QStringLiteral("1.500,75")));
    }
    relatorio.prepara(*c, hoje);
    EXPECT_EQ(relatorio.ppImage3.tag, 1);

    // Nothing pending: no page.
    c->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET IMPRIME_CANHOTO_PENDENTE_FAT = 0"));
    EXPECT_EQ(relatorio.prepara(*c, hoje).paginas(), 0);
}

// The return voucher of an entry NF-e: its credit occurrences, by occurrence; another option is left out, and an
// entry invoice whose voucher was used gives none.
TEST_F(RelatoriosCompanheirosNotaTest, ReturnVoucherOfTheCreditOccurrences)
{
    nota(2, 1002, 800, QDate(2026, 12, 7), 1, 50);
    nota(4, 1004, 801, QDate(2026, 11, 30));
    for (const auto &[seq, id, numero, usado] : {std::tuple{6001, 401, 7001, "0"}, {6002, 402, 7002, "1"}})
        test::insere(*c, QStringLiteral("KORVA_MAT.NOTA_ENTRADA"),
                     {{"SEQUENCIAL_NOTA_ENTRADA", seq}, {"ID_NOTA_FISCAL", id}, {"NOTA_ENTRADA", numero}, {"SERIE", "2"}, {"CODIGO_EMPRESA", 1},
                      {"CODIGO_CLIENTE", 800}, {"VALOR_TOTAL", 1234.5}, {"VOUCHER_UTILIZADO", usado}, {"DATA_EMISSAO", QDate(2026, 12, 10)},
                      {"CHAVE_ACESSO_NFE", QStringLiteral("3526121234567800019555002000%1100007001").arg(numero)}});
    const struct
    {
        int id, entrada, saida;
        const char *opcao;
    } ocorrencias[] = {{91, 6001, 2, "C"}, {90, 6001, 4, "C"}, {92, 6001, 2, "T"}, {93, 6002, 2, "C"}};
    for (const auto &o : ocorrencias)
        test::insere(*c, QStringLiteral("KORVA_VEN.BOLETIM_OCORRENCIA_DEV"),
                     {{"ID_BOLETIM_OCORRENCIA_DEV", o.id}, {"SEQUENCIAL_NOTA_ENTRADA", o.entrada}, {"SEQUENCIAL_NOTA_SAIDA", o.saida},
                      {"CODIGO_CLIENTE", 800}, {"OPCAO_DEVOLUCAO", o.opcao}});

    const std::vector<LinhaVoucher> linhas = voucherDevolucao(*c, 401);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].idOcorrencia, 90);
    EXPECT_EQ(linhas[0].notaSaida, QStringLiteral("1004"));
    EXPECT_EQ(linhas[1].idOcorrencia, 91);
    EXPECT_EQ(linhas[1].notaSaida, QStringLiteral("1002"));
    EXPECT_EQ(linhas[1].notaEntrada, QStringLiteral("7001"));
    EXPECT_EQ(linhas[1].serieEntrada, QStringLiteral("2"));
    EXPECT_EQ(linhas[1].valorEntrada, QStringLiteral("1.234,50"));
    EXPECT_EQ(linhas[1].cliente, QStringLiteral("ACOUGUE BOM PRECO"));
    EXPECT_TRUE(voucherDevolucao(*c, 402).empty());
    EXPECT_TRUE(voucherDevolucao(*c, 302).empty()) << "an output NF-e has no voucher";

    RelatorioVoucher relatorio;
    const fiscalprint::FolhaDocumento folha = relatorio.prepara(*c, 401);
    ASSERT_EQ(folha.paginas(), 1);
    EXPECT_TRUE(folha.textos(0).contains(QString::fromUtf8("VOUCHER DE DEVOLUÇÃO")));
    EXPECT_TRUE(folha.textos(0).contains(QStringLiteral("1.234,50")));
    EXPECT_EQ(relatorio.ppImage7.tag, 1);
    QTemporaryDir dir;
    const QStringList paginas = pdfLidoDeVolta(folha, QStringLiteral("voucher-devolucao.pdf"), dir);
    if (reporttest::havePdfToText()) {
        ASSERT_EQ(paginas.size(), 1);
        EXPECT_TRUE(paginas[0].contains(QStringLiteral("7001")));
    }
    EXPECT_EQ(relatorio.prepara(*c, 402).paginas(), 0);
}

// The pallet voucher: four copies of the NF-e whose order lent pallets, each with its copy's name, the customer,
// the carrier of the shipping list, the shipping list's departure and the declarations; a cancelled NF-e or one
// without pallets gives none. Its PDF is read back.
TEST_F(RelatoriosCompanheirosNotaTest, PalletVoucherInFourCopies)
{
    test::insere(*c, QStringLiteral("KORVA_VEN.TRANSPORTADORA"), {{"ID_TRANSPORTADORA", 61}, {"SEQUENCIAL_TRANSPORTADORA", 66}, {"RAZAO_SOCIAL", "TRANSPORTES RAPIDO LTDA"}});
    test::insere(*c, QStringLiteral("KORVA_VEN.ROMANEIO"), {{"SEQUENCIAL_ROMANEIO", 70}, {"DATA_SAIDA", QDate(2026, 12, 16)}, {"SEQUENCIAL_TRANSPORTADORA", 66}});
    test::insere(*c, QStringLiteral("KORVA_VEN.PEDIDO"), {{"SEQUENCIAL_PEDIDO", 60}, {"CODIGO_CLIENTE", 800}});
    test::insere(*c, QStringLiteral("KORVA_VEN.PEDIDO"), {{"SEQUENCIAL_PEDIDO", 61}, {"CODIGO_CLIENTE", 800}});
    test::insere(*c, QStringLiteral("KORVA_VEN.CONTROLE_PALLET"), {{"ID_CONTROLE_PALLET", 1}, {"SEQUENCIAL_PEDIDO", 60}, {"QUANTIDADE_PALLET", 12}});
    test::insere(*c, QStringLiteral("KORVA_VEN.CONTROLE_PALLET"), {{"ID_CONTROLE_PALLET", 2}, {"SEQUENCIAL_PEDIDO", 61}, {"QUANTIDADE_PALLET", 3}});
    nota(20, 2020, 800, QDate(2026, 12, 16), 1, 60, "A", 70);
    nota(21, 2021, 800, QDate(2026, 12, 16), 1, 61, "C", 70);
    nota(22, 2022, 800, QDate(2026, 12, 16), 1, 0, "A", 70);

    const std::vector<ViaValePallet> vias = valePallet(*c, 320);
    ASSERT_EQ(vias.size(), 4u);
    const char *nomes[] = {"1º Via: Cliente", "2º Via: Cliente", "1º Via: Transportadora", "2º Via: Transportadora"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vias[std::size_t(i)].via, QString::fromUtf8(nomes[i]));
        EXPECT_EQ(vias[std::size_t(i)].ordem, i + 1);
    }
    const ViaValePallet &v = vias[0];
    EXPECT_EQ(v.cliente, QStringLiteral("ACOUGUE BOM PRECO"));
    EXPECT_EQ(v.cidadeCliente, QStringLiteral("TABRENZ"));
    EXPECT_EQ(v.foneCliente, QStringLiteral("1133334444"));
    EXPECT_EQ(v.transportadora, QStringLiteral("TRANSPORTES RAPIDO LTDA"));
    EXPECT_EQ(v.dataEmbarque, QStringLiteral("16/12/2026"));
    EXPECT_EQ(v.documento, QStringLiteral("2020"));
    EXPECT_EQ(v.romaneio, QStringLiteral("70"));
    EXPECT_EQ(v.quantidadePallet, 12);
    EXPECT_EQ(v.empresa, QStringLiteral("FRIGORIFICO BOA CARNE LTDA"));
    EXPECT_EQ(v.cidadeEmpresa, QStringLiteral("TABRENZ"));
    EXPECT_TRUE(v.textoCliente.startsWith(QStringLiteral("Declaro que recebi do fornecedor FRIGORIFICO a quantidade de 12 pallet(s)"))) << v.textoCliente.toStdString();
    EXPECT_TRUE(v.textoTransportadora.contains(QStringLiteral("ACOUGUE BOM PRECO")));
    EXPECT_EQ(v.usuario, c->user());
    EXPECT_TRUE(valePallet(*c, 321).empty()) << "cancelled";
    EXPECT_TRUE(valePallet(*c, 322).empty()) << "no pallet lent";

    RelatorioValePallet relatorio;
    const fiscalprint::FolhaDocumento folha = relatorio.prepara(*c, 320);
    ASSERT_EQ(folha.paginas(), 2) << "two copies a page";
    EXPECT_TRUE(folha.textos(0).contains(QString::fromUtf8("1º Via: Cliente")));
    EXPECT_TRUE(folha.textos(0).contains(QString::fromUtf8("2º Via: Cliente")));
    EXPECT_TRUE(folha.textos(1).contains(QString::fromUtf8("2º Via: Transportadora")));
    EXPECT_TRUE(folha.textos(1).contains(QStringLiteral("Assinatura do motorista")));
    EXPECT_EQ(relatorio.prepara(*c, 322).paginas(), 0);

    QTemporaryDir dir;
    const QStringList paginas = pdfLidoDeVolta(folha, QStringLiteral("vale-pallet.pdf"), dir);
    if (reporttest::havePdfToText()) {
        ASSERT_EQ(paginas.size(), 2);
        EXPECT_TRUE(paginas[0].contains(QStringLiteral("Declaro que recebi do fornecedor FRIGORIFICO")));
        EXPECT_TRUE(paginas[1].contains(QStringLiteral("TRANSPORTES RAPIDO LTDA")));
    }
}

// The customer's declaration names the first word of the company's name, whatever blanks come before it.
TEST(ValePalletTextos, TheCustomersDeclarationNamesTheFirstWordOfTheCompany)
{
    EXPECT_TRUE(textoClienteValePallet(QStringLiteral("  BOA CARNE LTDA"), 5, QStringLiteral("77"))
                    .startsWith(QStringLiteral("Declaro que recebi do fornecedor BOA a quantidade de 5 pallet(s)")));
}

} // namespace
