// The native console's checks of a selection before printing, the XML export, the e-mail, the observations
// and undoing the invoicing.
#include "edoc_native/core/SelecaoNFeNativo.h"

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_native;

namespace {

// The selection as "number situation form" words ("12 D 4": NF-e 12 in typing, issued in form 4).
std::vector<NFeSelecionada> selecao(std::initializer_list<const char *> notas)
{
    std::vector<NFeSelecionada> s;
    for (const char *texto : notas) {
        const QStringList partes = QString::fromLatin1(texto).split(QLatin1Char(' '));
        NFeSelecionada n;
        n.numero_documento = partes.at(0);
        n.situacao = partes.at(1);
        n.forma_emissao = partes.value(2, QStringLiteral("1")).toInt();
        s.push_back(n);
    }
    return s;
}

enum class Verificacao { Autorizada, ExportaXml, ReenviarEmail, ReenviarEmailAposAutorizacao, Observacoes };

struct CasoSelecao
{
    const char *nome;
    Verificacao verificacao;
    std::initializer_list<const char *> notas;
    const char *aviso;
};

const char kSelecione[] = "Atenção! Selecione uma nota para prosseguir! ";

const CasoSelecao kCasosSelecao[] = {
    {"PrintingOfNothing", Verificacao::Autorizada, {}, kSelecione},
    {"PrintingOfAuthorisedAndContingencyIssues", Verificacao::Autorizada, {"1 A 1", "2 D 4", "3 P 5"}, ""},
    {"PrintingRefusesTypingProcessingInNormalFormAndCancelled",
     Verificacao::Autorizada,
     {"1 A 1", "2 D 1", "3 P 1", "4 C 1", "5 A 1", "6 C 4"},
     "Não é permitido a impressão dos Documentos da(s) nota(s) 2,3,4,6 pois somente é permitido a impressão de Documentos de notas "
     "fiscais Autorizadas ou Emitidas em Contingência! "},
    {"ExportOfNothing", Verificacao::ExportaXml, {}, kSelecione},
    {"ExportOfAuthorisedAndCancelled", Verificacao::ExportaXml, {"10 A", "11 C"}, ""},
    {"ExportRefusesTypingAndProcessing",
     Verificacao::ExportaXml,
     {"10 A", "12 D", "11 C", "13 P 4"},
     "A(s) nota(s) 12,13 selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de notas fiscais Autorizadas ou Canceladas! "},
    {"EmailRefusesTyping",
     Verificacao::ReenviarEmail,
     {"11 C", "12 D"},
     "Para a(s) nota(s) 12 selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de notas fiscais Autorizadas ou "
     "Canceladas! "},
    {"EmailOfNothing", Verificacao::ReenviarEmail, {}, kSelecione},
    {"EmailAfterTheAuthorisationChecksNothing", Verificacao::ReenviarEmailAposAutorizacao, {"12 D"}, ""},
    {"EmailAfterTheAuthorisationOfNothing", Verificacao::ReenviarEmailAposAutorizacao, {}, ""},
    {"ObservationsOfNothing", Verificacao::Observacoes, {}, "Selecione uma nota para prosseguir!"},
    {"ObservationsInTyping", Verificacao::Observacoes, {"1 D", "2 D"}, ""},
    {"ObservationsOutsideTyping", Verificacao::Observacoes, {"1 D", "2 A"}, "Somente é permitido alterar observações de notas fiscais em digitaçao!"},
    {"ObservationsWithACancelledOneGoOn", Verificacao::Observacoes, {"1 A", "2 C"}, ""},
};

class SelecaoNFeNativo : public ::testing::TestWithParam<CasoSelecao>
{
};

TEST_P(SelecaoNFeNativo, WarnsOfTheRefusedNFe)
{
    const CasoSelecao &caso = GetParam();
    const std::vector<NFeSelecionada> s = selecao(caso.notas);
    QString aviso;
    switch (caso.verificacao) {
    case Verificacao::Autorizada:
        aviso = verificaSelecaoAutorizada(s);
        break;
    case Verificacao::ExportaXml:
        aviso = verificaSelecaoExportaXml(s);
        break;
    case Verificacao::ReenviarEmail:
        aviso = verificaSelecaoReenviarEmail(s, false);
        break;
    case Verificacao::ReenviarEmailAposAutorizacao:
        aviso = verificaSelecaoReenviarEmail(s, true);
        break;
    case Verificacao::Observacoes:
        aviso = verificaSelecaoObservacoes(s);
        break;
    }
    EXPECT_EQ(aviso, QString::fromUtf8(caso.aviso));
}

INSTANTIATE_TEST_SUITE_P(Casos, SelecaoNFeNativo, ::testing::ValuesIn(kCasosSelecao),
                         [](const ::testing::TestParamInfo<CasoSelecao> &i) { return std::string(i.param.nome); });

// Undoing the invoicing: output invoices 2 (invoiced from order 77) and 5 (no order) of the selection's NF-e.
TEST(FaturamentoNFeNativo, OnlyTypingOrTheExceptionsMayUndoTheirInvoicing)
{
    test::FreshDatabase banco = test::freshDatabase();
    db::Connection &c = *banco.connection;
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO_FATURADO) "
                             "VALUES (1, 1, 2, 77)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO_FATURADO) "
                             "VALUES (2, 1, 5, 0)"));
    const DocumentoFaturamento digitacao{1, QStringLiteral("D"), {}, {}};
    const DocumentoFaturamento faturado{2, QStringLiteral("A"), {}, {}};
    const DocumentoFaturamento cteTerceiro{3, QStringLiteral("A"), 1, {}};
    const DocumentoFaturamento reentrega{4, QStringLiteral("A"), 0, QStringLiteral("Sim")};
    const DocumentoFaturamento semPedido{5, QStringLiteral("A"), 0, QString::fromUtf8("Não")};
    const DocumentoFaturamento semNotaSaida{6, QStringLiteral("P"), {}, {}};

    EXPECT_EQ(verificaSelecaoFaturamento(c, {digitacao, faturado, cteTerceiro, reentrega}, PaginaFaturamento::NFe), QString());

    struct Pagina
    {
        PaginaFaturamento pagina;
        const char *nenhum;
        const char *recusado;
    };
    for (const Pagina &p : {Pagina{PaginaFaturamento::NFe, "Selecione uma nota para prosseguir!",
                                   "Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!"},
                            Pagina{PaginaFaturamento::CTe, "Selecione um CTe para prosseguir!",
                                   "Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!"},
                            Pagina{PaginaFaturamento::MDFe, "Selecione um MDFe para processeguir!",
                                   "Somente é permitido Desfazer o faturamento de MDFe´s em digitaçao!"}}) {
        EXPECT_EQ(verificaSelecaoFaturamento(c, {}, p.pagina), QString::fromUtf8(p.nenhum));
        EXPECT_EQ(verificaSelecaoFaturamento(c, {digitacao, semPedido}, p.pagina), QString::fromUtf8(p.recusado));
        EXPECT_EQ(verificaSelecaoFaturamento(c, {semNotaSaida, faturado}, p.pagina), QString::fromUtf8(p.recusado));
    }
}

} // namespace
