#include "entry_invoice/core/NotaEntradaDetalhe.h"

#include <gtest/gtest.h>

using namespace korva::entry_invoice;

namespace {

// An existing invoice in each situation: what the user can use. Worked out from the situation rules:
// A, D, V and L edit; F, C and R are locked (C and R cannot be closed); an invoice read while awaiting
// analysis (O) has its window disabled but the close button still reads "Fechar".
TEST(NotaEntradaDetalheTest, ScreenStateFollowsTheSituation)
{
    struct Caso
    {
        const char *situacao;
        bool editavel, tela;
        const char *legenda;
        bool fechar, protocolo, baixar, contrato;
    } casos[] = {
        {"A", true, true, "&Fechar Nota", true, false, false, true},   {"D", true, true, "&Fechar Nota", true, false, false, true},
        {"V", true, true, "&Fechar Nota", true, false, true, false},   {"L", true, true, "&Fechar Nota", true, false, false, false},
        {"F", false, true, "&Reabrir Nota", true, true, false, false}, {"C", false, true, "&Reabrir Nota", false, false, false, false},
        {"R", false, true, "&Reabrir Nota", false, false, false, false}, {"O", false, false, "&Fechar Nota", false, false, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.situacao);
        SituacaoTela s;
        s.situacao = s.situacaoNota = QString::fromLatin1(c.situacao);
        s.origem = QStringLiteral("M");
        const EstadoTela e = estadoTela(s);
        EXPECT_EQ(e.editavel, c.editavel);
        EXPECT_EQ(e.telaHabilitada, c.tela);
        EXPECT_EQ(e.grava, c.tela);
        EXPECT_EQ(e.legendaFechar, QString::fromLatin1(c.legenda));
        EXPECT_EQ(e.fechar, c.fechar);
        EXPECT_EQ(e.protocolo, c.protocolo);
        EXPECT_EQ(e.baixar, c.baixar);
        EXPECT_EQ(e.contratoDespesa, c.contrato);
        // An existing invoice never changes its category; the partner and number follow the editing.
        EXPECT_FALSE(e.categoria);
        EXPECT_EQ(e.parceiro, c.editavel);
        EXPECT_EQ(e.numero, c.editavel);
        EXPECT_EQ(e.botoesTitulo, c.editavel);
    }
}

TEST(NotaEntradaDetalheTest, ItemsTitlesOriginAndOwnNumberingLockTheirFields)
{
    SituacaoTela s;
    s.situacao = s.situacaoNota = QStringLiteral("A");
    s.origem = QStringLiteral("M");
    s.nova = true;
    EXPECT_TRUE(estadoTela(s).categoria);
    s.temItensOuTitulos = true; // an item or a title: partner, number, species, series and dates locked
    EstadoTela e = estadoTela(s);
    EXPECT_FALSE(e.parceiro);
    EXPECT_FALSE(e.numero);
    EXPECT_FALSE(e.especieSerie);
    EXPECT_FALSE(e.datas);
    EXPECT_TRUE(e.editavel);
    s.temItensOuTitulos = false;
    s.numeracaoPropria = true; // the plant numbers it: number, species and series locked, the partner not
    e = estadoTela(s);
    EXPECT_TRUE(e.parceiro);
    EXPECT_FALSE(e.numero);
    EXPECT_FALSE(e.especieSerie);
    s.numeracaoPropria = false;
    s.origem = QStringLiteral("R"); // a return: no title, item or order buttons
    e = estadoTela(s);
    EXPECT_FALSE(e.botoesTitulo);
    EXPECT_FALSE(e.botoesItem);
    EXPECT_FALSE(e.ordemCompra);
    s.origem = QStringLiteral("M");
    s.creditoIcmsAtivoPermanente = true;
    EXPECT_FALSE(estadoTela(s).botoesTitulo);
    s.creditoIcmsAtivoPermanente = false;
    s.importada = true; // imported and not new: no item may be added
    s.nova = false;
    EXPECT_FALSE(estadoTela(s).botoesItem);
}

TEST(NotaEntradaDetalheTest, OnlyItemsAndFinancialTabsSaveAndNeverOnALockedInvoice)
{
    EXPECT_TRUE(abaGravaAoAtivar(AbaNota::Financeiro, QStringLiteral("A"), false, false));
    EXPECT_TRUE(abaGravaAoAtivar(AbaNota::Itens, QStringLiteral("A"), true, true));
    EXPECT_FALSE(abaGravaAoAtivar(AbaNota::Itens, QStringLiteral("A"), false, true));
    EXPECT_FALSE(abaGravaAoAtivar(AbaNota::Itens, QStringLiteral("A"), true, false));
    EXPECT_FALSE(abaGravaAoAtivar(AbaNota::Anexos, QStringLiteral("A"), true, true));
    for (const char *s : {"F", "C", "R", "O"})
        EXPECT_FALSE(abaGravaAoAtivar(AbaNota::Financeiro, QString::fromLatin1(s), true, true)) << s;
}

TEST(NotaEntradaDetalheTest, SeriesFollowTheModelsNumberMask)
{
    const struct
    {
        const char *serie, *formato, *esperado;
    } casos[] = {{"1", "000", "001"}, {"12", "000", "012"}, {"1", "999", "1"}, {"7", "990", "7"}, {"7", "909", "07"},
                 {"A", "000", "A"},   {"1", "", "1"},       {"1234", "000", "####"}};
    for (const auto &c : casos)
        EXPECT_EQ(formataSerie(QString::fromLatin1(c.serie), QString::fromLatin1(c.formato)), QString::fromLatin1(c.esperado))
            << c.serie << " " << c.formato;
}

} // namespace
