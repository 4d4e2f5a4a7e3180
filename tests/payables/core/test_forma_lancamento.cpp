#include "tests/payables/core/BancoFixture.h"

#include "payables/core/FormaLancamento.h"
#include "payables/core/ModalidadeTitulo.h"
#include "platform/dataset/Field.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

using namespace korva::payables;
using namespace korva;

namespace {

QString codigos(const QList<FormaLancamento> &formas)
{
    QStringList out;
    for (const FormaLancamento &f : formas)
        out << f.codigo;
    return out.join(QLatin1Char(' '));
}

TEST(FormasLancamento, EachBankListInItsOrder)
{
    const struct
    {
        int banco;
        bool cnab240;
        const char *codigos;
        const char *primeira;
        const char *ultima;
    } casos[] = {
        {1, false, "01 02 03 04 05 10 30 31 11 16 17 18 21 22 23 24", "Crédito em Conta Corrente", "Tributo - GARE-SP ITCMD"},
        {356, false, "01 02 03 10 11 16 17 18 20 22 23 24 25 26 27 30 31 41 43", "Crédito em Conta Corrente", "TED - Mesma Titularidade"},
        {409, false, "01 02 03 04 30 31 05 06 07", "Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "Tributo - GPS (Guia da Previdência Social)"},
        {745, false, "071 072 073 081 083", "DOC COMPE", "TED (novo)"},
        {341, false, "01 02 03 05 06 07 10 13 16 17 18 19 22 25 27 28 30 31 41 43 60 45 47", "CRÉDITO EM CONTA CORRENTE NO ITAÚ", "PIX QR-CODE"},
        {33, false, "01 03 05 10 11 16 17 18 20 22 23 24 25 26 27 30 31 35", "Crédito em Conta Corrente", "Ordem de Crédito por Teleprocessamento - OCT"},
        {237, true, "99 04 02 01 05 50 71 72 03 40 73 70 30 10 20 11 31 47 45 43 41 44 16 18 21 27 23 22 24 17 19 25 26",
         "Cadastro de favorecidos \t", "Tributo - Licenciamento\t"},
        {237, false, "01 02 03 05 07 08 31 30", "Crédito Conta Corrente", "Rastreamento de Titulo (DDA)"},
        {399, false, "01 02 03 05 07 34 30 31 ", "Crédito Conta Corrente", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.banco);
        const QList<FormaLancamento> &formas = FormasLancamento(c.banco, c.cnab240);
        EXPECT_EQ(codigos(formas), QString::fromLatin1(c.codigos));
        ASSERT_FALSE(formas.isEmpty());
        EXPECT_EQ(formas.first().descricao, QString::fromUtf8(c.primeira));
        EXPECT_EQ(formas.last().descricao, QString::fromUtf8(c.ultima));
    }
    // The "CNAB 240" captions keep their ending: a tab, a blank and a tab, or nothing.
    const QList<FormaLancamento> &cnab = FormasLancamento(237, true);
    EXPECT_EQ(cnab[19].descricao, QStringLiteral("TED - Mesma Titularidade \t"));
    EXPECT_EQ(cnab[12].descricao, QStringLiteral("Liquidação de Títulos do Próprio Banco"));
    EXPECT_EQ(cnab[1].descricao, QStringLiteral("Cartão Salário\t"));
    // The banks of the database lists and banks without a page have no fixed list.
    for (const auto &[banco, cnab] : {std::pair{41, false}, {422, false}, {637, false}, {756, false}, {104, false}}) {
        EXPECT_TRUE(FormasLancamento(banco, cnab).isEmpty()) << banco;
        EXPECT_EQ(BancoComListas(banco), banco == 41 || banco == 422 || banco == 637 || banco == 756) << banco;
    }
}

// One case of the control rules: the record, then what must hold, each "page:X", "show:X", "hide:X",
// "on:X", "off:X", "text:X=Y", "write:COL=VALUE" (VALUE "null" for a cleared column), "nowrite:COL",
// "untouched:X" (neither shown nor hidden), "grid" / "nogrid".
struct Caso
{
    int banco;
    bool cnab240;
    const char *modalidade;
    int fgts;
    bool novo;
    bool editando;
    int favorecido;
    int bancoFornecedor;
    const char *espera;
};

void confere(const Caso &c)
{
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.banco).arg(QString::fromLatin1(c.modalidade), QString::fromUtf8(c.espera)).toStdString());
    EntradaModalidade in;
    in.banco = c.banco;
    in.cnab240 = c.cnab240;
    in.modalidade = QString::fromLatin1(c.modalidade);
    in.pagamentoFgts = c.fgts;
    in.novo = c.novo;
    in.editando = c.editando || c.novo;
    in.codigoFavorecido = c.favorecido;
    in.bancoFornecedor = c.bancoFornecedor;
    const EstadoModalidade e = HabilitaCamposModalidade(in);
    for (const QString &item : QString::fromUtf8(c.espera).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString tipo = item.section(QLatin1Char(':'), 0, 0);
        const QString nome = item.section(QLatin1Char(':'), 1).replace(QLatin1Char('_'), QLatin1Char(' '));
        const QString alvo = item.section(QLatin1Char(':'), 1);
        if (tipo == QLatin1String("page"))
            EXPECT_EQ(e.pagina, alvo);
        else if (tipo == QLatin1String("show"))
            EXPECT_TRUE(e.visivel.value(alvo, false) && e.visivel.contains(alvo)) << item.toStdString();
        else if (tipo == QLatin1String("hide"))
            EXPECT_TRUE(e.visivel.contains(alvo) && !e.visivel.value(alvo)) << item.toStdString();
        else if (tipo == QLatin1String("untouched"))
            EXPECT_FALSE(e.visivel.contains(alvo)) << item.toStdString();
        else if (tipo == QLatin1String("on"))
            EXPECT_TRUE(e.habilitado.contains(alvo) && e.habilitado.value(alvo)) << item.toStdString();
        else if (tipo == QLatin1String("off"))
            EXPECT_TRUE(e.habilitado.contains(alvo) && !e.habilitado.value(alvo)) << item.toStdString();
        else if (tipo == QLatin1String("text")) {
            const QString chave = alvo.section(QLatin1Char('='), 0, 0);
            EXPECT_EQ(e.texto.value(chave), nome.section(QLatin1Char('='), 1)) << item.toStdString();
        } else if (tipo == QLatin1String("write")) {
            const QString coluna = alvo.section(QLatin1Char('='), 0, 0);
            const QString valor = alvo.section(QLatin1Char('='), 1);
            const QVariant v = e.gravado(coluna);
            ASSERT_TRUE(v.isValid()) << "not written: " << item.toStdString();
            if (valor == QLatin1String("null"))
                EXPECT_TRUE(v.toString().isEmpty()) << item.toStdString();
            else
                EXPECT_EQ(v.toString(), valor) << item.toStdString();
        } else if (tipo == QLatin1String("nowrite"))
            EXPECT_FALSE(e.gravado(alvo).isValid()) << item.toStdString();
        else if (tipo == QLatin1String("grid"))
            EXPECT_TRUE(e.grade);
        else if (tipo == QLatin1String("nogrid"))
            EXPECT_FALSE(e.grade);
        else
            ADD_FAILURE() << "unknown expectation " << item.toStdString();
    }
}

TEST(HabilitaCamposModalidade, FixedListBanksByForm)
{
    const Caso casos[] = {
        // Banco do Brasil: bills with a bar code without FGTS go to the boleto sheet and set purpose 98; with FGTS the
        // tax sheet and its FGTS panel join and the purpose is left alone.
        {1, false, "11", 0, false, true, 0, 0,
         "page:TabDupBancariaBB show:TabDupBancariaBB hide:TabTributoBB hide:TabCreditoCCBB show:pnlFavorecidoBB hide:pnlDadosFavorecidoBB "
         "hide:pnlFGTSBB write:FINALIDADE_DOC=98 show:ckPagFGTSBB grid"},
        {1, false, "11", 1, false, true, 0, 0, "show:TabDupBancariaBB show:TabTributoBB show:pnlFGTSBB hide:pnlDataExercicioBB nowrite:FINALIDADE_DOC grid"},
        {1, false, "04", 0, false, true, 0, 0, "page:TabCreditoCCBB hide:pnlTipoServPagBB on:dbeCodBancoForn on:dbAgFornBB untouched:pnlFGTSBB hide:ckPagFGTSBB nogrid"},
        {1, false, "10", 0, false, true, 0, 0, "off:dbeCodBancoForn off:dbAgFornBB off:dbDigCcFornBB show:pnlTipoServPagBB"},
        {1, false, "05", 0, false, true, 0, 0, "off:rgTipoServicoBB.0 on:rgTipoServicoDupBB"},
        {1, false, "31", 0, false, true, 0, 0, "page:TabDupBancariaBB off:rgTipoServicoDupBB on:rgTipoServicoBB.0 grid"},
        {1, false, "17", 0, false, true, 0, 0,
         "page:TabTributoBB hide:pnlFavorecidoBB hide:pnlDadosFavorecidoBB show:pnlDataExercicioBB show:pnlValorOutrasEntidadesBB "
         "hide:pnlReceitaTributoBB text:lblExercicioBB=Exercício_(MMAAAA)"},
        {1, false, "16", 0, false, true, 0, 0, "text:lblExercicioBB=Exercício_(DDMMAAAA)"},
        {1, false, "21", 0, false, true, 0, 0, "show:pnlIeTributoBB hide:pnlValorOutrasEntidadesBB text:lblExercicioBB=Exercício_(MMAAAA)_/_N°_Parcela"},
        {1, false, "22", 0, false, true, 0, 0, "show:pnlParcelaTributoBB show:pnlDividaAtivaTributoBB hide:pnlReceitaTributoBB"},
        // Santander: 35 without the observation panel, 20 with it; a favoured party locks the supplier bank for every form.
        {33, false, "35", 0, false, true, 0, 0, "page:TabCreditoCCSantander hide:pnlObservacao hide:pnlTipoContaSantander show:pnlTipoServicoSantander"},
        {33, false, "20", 0, false, true, 0, 0, "page:TabCreditoCCSantander show:pnlObservacao on:dbeCodBancoFornSantander"},
        {33, false, "03", 0, false, true, 7, 0, "show:pnlCamaraCompensacaoSantander off:dbeCodBancoFornSantander off:psqBancoSantander1"},
        {33, false, "01", 0, false, true, 0, 0, "off:dbeCodBancoFornSantander"},
        {33, false, "11", 0, false, true, 0, 0, "page:TabContasTributosComCodigoBarrasSantander write:FINALIDADE_DOC=98 grid hide:pnlObservacao"},
        {33, false, "16", 0, false, true, 0, 0, "page:TabTributoSantander on:dbeReferenciaTributoSantander text:lblExercicioSantander=Exercício_(\"DDMMAAAA\")"},
        {33, false, "17", 0, false, true, 0, 0, "off:dbeReferenciaTributoSantander text:lblExercicioSantander=Exercício_(\"MMAAAA\")"},
        // Bradesco "CNAB 240": PIX alone, its key fields by the form, the service type set; the service-type items by form.
        {237, true, "45", 0, false, true, 0, 0,
         "page:TabPix show:TabPix hide:TabCreditoCCBradesco hide:TabDupBancariaBradesco on:DBM_chave_pix off:DBM_pix_qrcode write:COMP_TIPO_SERVICO=01"},
        {237, true, "47", 0, false, true, 0, 0, "page:TabPix off:cxDBRG_tipo_chave_pix on:DBM_pix_qrcode"},
        {237, true, "30", 0, false, true, 0, 0,
         "page:TabDupBancariaBradesco hide:TabPix on:rgTipoServicoBradesco.2 off:rgTipoServicoBradesco.0 on:rgTipoServicoBradesco.8 "
         "on:rgTipoServicoDupBradesco.0 on:rgTipoServicoDupBradesco.1 off:rgTipoServicoDupBradesco.2 grid"},
        {237, true, "04", 0, false, true, 0, 0, "page:TabCreditoCCBradesco on:rgTipoServicoBradesco.4 off:rgTipoServicoBradesco.0 off:rgTipoServicoBradesco.8"},
        {237, true, "18", 0, false, true, 0, 0,
         "page:TabTributoBradesco show:pnlFavorecidoBradesco hide:pnlDadosFavorecidoBradesco show:pnlReceitaTributoBradesco hide:pnlHonorarioBradesco "
         "text:lblExercicioBradesco=Exercício_(DDMMAAAA)"},
        {237, true, "02", 0, false, true, 0, 0, "off:dbAgFornBradesco off:lblDigContaFornBradesco"},
        // Bradesco PAGFOR: DDA without the bar-code panel for the supplier bank 237, with it for another bank.
        {237, false, "30", 0, false, true, 0, 237, "page:TabDDA show:TabDDA hide:TabSheet_cc show:PageControl2 hide:Panel14 text:TabDDA=Rastreamento_de_Titulos_(DDA)"},
        {237, false, "30", 0, false, true, 0, 341, "show:Panel14"},
        {237, false, "01", 0, true, true, 0, 0, "page:TabSheet_cc untouched:PageControl2 write:TIPO_DOCUMENTO=05"},
        {237, false, "07", 0, false, true, 0, 0, "page:TabSheet_doc text:TabSheet_doc=TED_CIP nowrite:CAMPO_LIVRE"},
        {237, false, "31", 0, false, true, 0, 0, "page: show:TabSheet_terceiro hide:TabSheet_cc untouched:TabDDA"},
        // Itaú: PIX joins the credit sheet shown before (the active sheet stays); the payer panel only for 30 and 31.
        {341, false, "47", 0, false, true, 0, 0, "page: show:tbPIX hide:TabDupBancariaItau untouched:TabCreditoCCItau off:memoChave on:memoQRCode write:FINALIDADE_DOC=20"},
        {341, false, "13", 0, false, true, 0, 0, "page:TabDupBancariaItau hide:pnlPagadorItau on:rgTipoServicoItau.2 on:rgTipoServicoDupItau.0 grid"},
        {341, false, "31", 0, false, true, 0, 0, "show:pnlPagadorItau"},
        {341, false, "16", 0, false, true, 0, 0, "page:TabTributoItau show:pnlCodigoPagamento show:pnlNumReferenciaItau hide:pnlParcelaTributoItau"},
        // Real, Unibanco, Citibank.
        {356, false, "27", 0, false, true, 0, 0, "page:TabIpvaReal hide:pnlParcelaIpvaReal hide:pnlFavorecidoReal on:dbeCodBancoFornReal"},
        {356, false, "11", 0, false, true, 0, 0, "page:TabDupBancariaReal hide:TabTributoReal write:FINALIDADE_DOC=98 show:ckPagFGTSReal"},
        {409, false, "", 0, false, true, 0, 0, "page: off:rgTipoServicoUnb.0 off:rgTipoServicoUnb.3 on:rgTipoServicoUnb.4 on:rgTipoServicoUnb.5"},
        {409, false, "07", 0, false, true, 0, 0, "page:TabTributoUnb show:pnlTipoDocumentoTribUnb show:psqCodPagGPSUnb text:lblExercicioUnb=Exercício_(AAAAMM)"},
        {409, false, "01", 0, false, true, 0, 0, "on:rgCamaraCompensacaoUnb.2 on:rgTipoServicoUnb.0 off:rgTipoServicoUnb.4"},
        {745, false, "073", 0, false, true, 0, 0, "page:TabCreditoCCCtb show:pnlFilialCCCtb show:pnlFavorecidoCtb"},
        {745, false, "081", 0, false, true, 0, 0, "page:TabDupBancariaCtb hide:pnlFilialCCCtb grid"},
        // HSBC and banks without a page: only the common start.
        {399, false, "31", 0, false, true, 0, 0, "page: hide:TabPix hide:pnlObservacao nogrid"},
    };
    for (const Caso &c : casos)
        confere(c);
}

TEST(HabilitaCamposModalidade, DatabaseListBanksByGroup)
{
    const Caso casos[] = {
        // Banrisul: PIX opens its panel and sets the PIX clearing while edited; TED sets "018"; the plain text search
        // puts a code "1" in the account group; an empty code shows no sheet.
        {41, false, "45", 0, false, true, 0, 0,
         "page:tabBanrisulContaCorrente show:pgcBanrisulTipoDocumentos on:pnlBanrisulPix on:edt_Banrisul_chave_pix off:rgpBanrisulCamaraCompensacao "
         "write:CODIGO_COMPENSACAO=009"},
        {41, false, "41", 0, false, true, 0, 0, "off:pnlBanrisulPix write:CODIGO_COMPENSACAO=018"},
        {41, false, "01", 0, false, true, 0, 0, "on:rgpBanrisulCamaraCompensacao nowrite:CODIGO_COMPENSACAO"},
        {41, false, "01", 0, true, true, 0, 0, "write:CODIGO_COMPENSACAO=null write:TIPO_CHAVE=null"},
        {41, false, "03", 0, false, false, 0, 0, "page:tabBanrisulContaCorrente nowrite:CODIGO_COMPENSACAO"},
        {41, false, "1", 0, false, true, 0, 0, "page:tabBanrisulContaCorrente"},
        {41, false, "", 0, false, true, 0, 0, "page: hide:pgcBanrisulTipoDocumentos hide:tabBanrisulContaCorrente show:PnlBanrisulFavorecido"},
        {41, false, "31", 0, false, true, 0, 0, "page:tabBanrisulTT grid"},
        {41, false, "11", 0, false, true, 0, 0, "page:tabBanrisulContasTributosComCodigoBarras"},
        {41, false, "17", 0, false, true, 0, 0,
         "page:tabBanrisulTributo hide:PnlBanrisulFavorecido hide:edtReferenciaTributoBanrisul text:LblExercicioBanrisul=Exercício_(MMAAAA) "
         "text:edtExercicioBanrisul.maxLength=6"},
        {41, false, "16", 0, false, true, 0, 0, "show:edtReferenciaTributoBanrisul text:edtExercicioBanrisul.maxLength=8"},
        // Safra: the clearing by the code, then locked; the cheque without clearing panel.
        {422, false, "DOC", 0, false, true, 0, 0,
         "page:tabSafraContaCorrente write:CODIGO_COMPENSACAO=01 off:rgpSafraCamaraCompensacao write:TIPO_DOCUMENTO=OUT write:INDICATIVO_FORMA_PAGAMENTO=01"},
        {422, false, "CC", 0, false, true, 0, 0, "write:CODIGO_COMPENSACAO=03 text:tabSafraContaCorrente=DOC_/_TED_/_Crédito_em_Conta"},
        {422, false, "CHQ", 0, false, true, 0, 0, "hide:pnlSafraCamaraCompensacao text:tabSafraContaCorrente=Cheque_Administrativo nowrite:CODIGO_COMPENSACAO"},
        {422, false, "COB", 0, false, true, 0, 0, "page:tabSafraTitulo text:tabSafraTitulo=Liquidação_de_cobrança grid"},
        // Sofisa and Sicoob: the DOC/TED clearing on an edited (not inserted) row; other account codes clear it.
        {637, false, "44", 0, false, true, 0, 0, "page:tabSofisaContaCorrente off:rgpSofisaCamaraCompensacao write:CODIGO_COMPENSACAO=018"},
        {637, false, "44", 0, true, true, 0, 0, "off:rgpSofisaCamaraCompensacao nowrite:CODIGO_COMPENSACAO"},
        {637, false, "50", 0, false, true, 0, 0, "on:rgpSofisaCamaraCompensacao write:CODIGO_COMPENSACAO=null"},
        {637, false, "47", 0, false, true, 0, 0, "page:tabSofisaPIX off:edt_Sofisa_chave_pix on:edt_sofisa_pix_qrcode write:FINALIDADE_DOC=01"},
        {637, false, "22", 0, false, true, 0, 0, "page:tabSofisaTributo hide:pnlSofisaFavorecido"},
        {756, false, "03", 0, false, true, 0, 0, "page:TbSCreditoCCSicoob off:cxDBRadioGroup28 write:CODIGO_COMPENSACAO=700 show:PgCSicoob"},
        {756, false, "05", 0, false, true, 0, 0, "on:cxDBRadioGroup28 write:CODIGO_COMPENSACAO=null"},
        {756, false, "30", 0, false, true, 0, 0, "page:TbSDupBancariaSicoob grid"},
        {756, false, "45", 0, false, true, 0, 0, "page: hide:PgCSicoob"},
    };
    for (const Caso &c : casos)
        confere(c);
}

// Safra's collection sheet: the document type "Outros" and the occurrence "Inclusão" only when none is chosen
// (blanks are none); a chosen one stays.
TEST(HabilitaCamposModalidade, SafraCollectionDefaultsOnlyWhatIsNotChosen)
{
    const struct
    {
        const char *modalidade, *tipoDocumento, *indicativo;
        const char *esperaTipo, *esperaIndicativo; // nullptr: not written
    } casos[] = {
        {"COB", "", "", "OUT", "01"},
        {"CAB", "  ", "", "OUT", "01"},
        {"COB", "DPL", "", nullptr, "01"},
        {"CAB", "", "02", "OUT", nullptr},
        {"COB", "NF", "09", nullptr, nullptr},
    };
    for (const auto &c : casos) {
        EntradaModalidade in;
        in.banco = 422;
        in.modalidade = QString::fromLatin1(c.modalidade);
        in.editando = true;
        in.tipoDocumento = QString::fromLatin1(c.tipoDocumento);
        in.indicativoForma = QString::fromLatin1(c.indicativo);
        const EstadoModalidade e = HabilitaCamposModalidade(in);
        const QVariant tipo = e.gravado(QStringLiteral("TIPO_DOCUMENTO"));
        const QVariant indicativo = e.gravado(QStringLiteral("INDICATIVO_FORMA_PAGAMENTO"));
        const std::string rotulo = std::string(c.modalidade) + " [" + c.tipoDocumento + "] [" + c.indicativo + "]";
        EXPECT_EQ(tipo.isValid(), c.esperaTipo != nullptr) << rotulo;
        EXPECT_EQ(indicativo.isValid(), c.esperaIndicativo != nullptr) << rotulo;
        if (c.esperaTipo) {
            EXPECT_EQ(tipo.toString(), QString::fromLatin1(c.esperaTipo)) << rotulo;
        }
        if (c.esperaIndicativo) {
            EXPECT_EQ(indicativo.toString(), QString::fromLatin1(c.esperaIndicativo)) << rotulo;
        }
    }
}

TEST(DefineFormaLancamentoBB, EntryCodesAndTheirWrites)
{
    // "Cartão Salário" sets purpose 30 even on a stored row; "Crédito em Conta Poupança" sets 20 only on a new one.
    EstadoModalidade e = DefineFormaLancamentoBB(3, false);
    EXPECT_EQ(e.gravado(QStringLiteral("MODALIDADE_PAGAMENTO")).toString(), QStringLiteral("04"));
    EXPECT_EQ(e.gravado(QStringLiteral("FINALIDADE_DOC")).toString(), QStringLiteral("30"));
    e = DefineFormaLancamentoBB(4, false);
    EXPECT_EQ(e.gravado(QStringLiteral("MODALIDADE_PAGAMENTO")).toString(), QStringLiteral("05"));
    EXPECT_FALSE(e.gravado(QStringLiteral("FINALIDADE_DOC")).isValid());
    EXPECT_EQ(DefineFormaLancamentoBB(4, true).gravado(QStringLiteral("FINALIDADE_DOC")).toString(), QStringLiteral("20"));
    // A new row: person "F"; the tax entries set 98, "DARF Simples" also its revenue code and a zero gross revenue.
    e = DefineFormaLancamentoBB(11, true);
    EXPECT_EQ(e.gravado(QStringLiteral("MODALIDADE_PAGAMENTO")).toString(), QStringLiteral("18"));
    EXPECT_EQ(e.gravado(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).toString(), QStringLiteral("F"));
    EXPECT_EQ(e.gravado(QStringLiteral("FINALIDADE_DOC")).toString(), QStringLiteral("98"));
    EXPECT_EQ(e.gravado(QStringLiteral("CODIGO_RECEITA_TRIBUTO")).toString(), QStringLiteral("6106"));
    EXPECT_EQ(e.gravado(QStringLiteral("VALOR_RECEITA_BRUTA_ACUMULADA")).toInt(), 0);
    // The current account goes to bank 1; "OP à disposição" clears the supplier's account.
    e = DefineFormaLancamentoBB(0, false);
    EXPECT_EQ(e.gravado(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).toInt(), 1);
    EXPECT_TRUE(e.gravado(QStringLiteral("TIPO_CONTRIBUINTE")).isValid());
    e = DefineFormaLancamentoBB(5, false);
    EXPECT_EQ(e.gravado(QStringLiteral("MODALIDADE_PAGAMENTO")).toString(), QStringLiteral("10"));
    EXPECT_TRUE(e.gravado(QStringLiteral("CONTA_CORRENTE_FORNECEDOR")).toString().isEmpty());
    EXPECT_TRUE(e.gravado(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).isValid());
    // No entry chosen: only the INSS parameter is cleared.
    e = DefineFormaLancamentoBB(-1, false);
    ASSERT_EQ(e.grava.size(), 2);
    EXPECT_FALSE(e.gravado(QStringLiteral("MODALIDADE_PAGAMENTO")).isValid());
}

TEST(VerificaPixBanrisul, SaveChecks)
{
    const QString soPix = QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"");
    const QString tipo = QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"Tipo PIX\" prenchido! Por favor verifique");
    const QString chave = QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"CHAVE PIX\" prenchido! Por favor verifique");
    const struct
    {
        int banco;
        const char *compensacao, *modalidade, *tipo, *chave;
        QString espera;
    } casos[] = {
        {41, "009", "45", "05", "", QString()},           // bank data need no key
        {41, "009", "45", "01", "   ", chave},            // blanks are no key
        {41, "700", "45", "", "x@y.com", tipo},           // the checks of 45 do not depend on the clearing
        {41, "700", "45", "02", "x@y.com", QString()},
        {41, "009", "01", "01", "x@y.com", soPix},
        {41, "018", "41", "", "", QString()},
        {341, "009", "01", "", "", QString()},            // other banks: no PIX checks
    };
    for (const auto &c : casos)
        EXPECT_EQ(VerificaPixBanrisul(c.banco, QString::fromLatin1(c.compensacao), QString::fromLatin1(c.modalidade), QString::fromLatin1(c.tipo),
                                      QString::fromLatin1(c.chave)),
                  c.espera)
            << c.banco << " " << c.modalidade << " " << c.tipo;
}

TEST(VerificaCodigoBoleto, LengthsAndCheckDigits)
{
    // Worked out by hand: bank 001, currency 9, factor 1000, value 123.45, a free field; general digit 6; the line's
    // field digits 9, 7 and 6.
    const QString barra = QStringLiteral("00196100000000123450000001234567890123456789");
    const QString linha = QStringLiteral("00190000090123456789701234567897610000000012345");
    const QString contagemBarra = QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
    const QString dvBarra = QStringLiteral("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!");
    const QString contagemLinha = QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
    const QString dvLinha = QStringLiteral("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!");
    QString barraErrada = barra;
    barraErrada[4] = QLatin1Char('7');
    QString linhaErrada = linha;
    linhaErrada[9] = QLatin1Char('0');
    const struct
    {
        QString codigo;
        bool linhaDigitavel;
        QString espera;
    } casos[] = {
        {barra, false, QString()},
        {barraErrada, false, dvBarra},
        {linha, false, contagemBarra},          // 47 characters are too many for a bar code
        {linha, true, QString()},
        {linhaErrada, true, dvLinha},
        {linha + QStringLiteral("0"), true, contagemLinha},
        {QStringLiteral("123"), false, dvBarra}, // too short to hold its digit: fails, never read past the text
    };
    for (const auto &c : casos)
        EXPECT_EQ(VerificaCodigoBoleto(c.codigo, c.linhaDigitavel), c.espera) << c.codigo.toStdString();
    // A letter is no digit: the conversion fails (the error window shows it), never a silent pass.
    EXPECT_THROW(VerificaCodigoBoleto(QStringLiteral("0019A100000000123450000001234567890123456789"), false), std::exception);
    EXPECT_TRUE(TestaCodigoBoleto(237, false, QStringLiteral("31")));
    EXPECT_FALSE(TestaCodigoBoleto(237, false, QStringLiteral("30")));
    EXPECT_TRUE(TestaCodigoBoleto(237, true, QStringLiteral("19")));
    EXPECT_TRUE(TestaCodigoBoleto(41, false, QStringLiteral("30")));
    EXPECT_FALSE(TestaCodigoBoleto(104, false, QStringLiteral("31")));
}

// The bank lists from the database, the paying bank's layout and the supplier's account written back.
class FormaLancamentoBanco : public test::BancoFixture
{
};

// Three-character forms of entry (Safra's cheque, Citibank's 071) are stored whole on the title and its rows.
// The forms of entry whose boleto code each bank's page checks (length and check digits); every other form leaves
// the code unchecked. Each bank against the same probe forms.
TEST(TestaCodigoBoleto, FormsEachBanksPageValidates)
{
    const QStringList sondas{QString(), QStringLiteral("01"), QStringLiteral("11"), QStringLiteral("13"), QStringLiteral("19"), QStringLiteral("28"),
                             QStringLiteral("30"), QStringLiteral("31"), QStringLiteral("071"), QStringLiteral("081"), QStringLiteral("CAB"),
                             QStringLiteral("COB")};
    const struct
    {
        int banco;
        bool cnab240;
        QStringList validadas;
    } bancos[] = {
        {1, false, {"30", "31"}},
        {399, false, {"31"}},
        {356, false, {"30", "31"}},
        {409, false, {"30", "31"}},
        {745, false, {"081"}},
        {341, false, {"13", "19", "28", "30", "31"}},
        {33, false, {"11", "30", "31"}},
        {237, true, {"19", "30", "31"}},
        {756, false, {"30", "31"}},
        {637, false, {"30", "31"}},
        {422, false, {"CAB", "COB"}},
        {104, false, {}}, // a bank without a boleto page
    };
    for (const auto &b : bancos)
        for (const QString &forma : sondas)
            EXPECT_EQ(TestaCodigoBoleto(b.banco, b.cnab240, forma), b.validadas.contains(forma)) << b.banco << " " << forma.toStdString();
}

TEST_F(FormaLancamentoBanco, ThreeCharacterFormsAreStored)
{
    for (const char *forma : {"CHQ", "071"}) {
        SCOPED_TRACE(forma);
        exec(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
                            "CODIGO_BANCO_MODALIDADE, MODALIDADE_PAGAMENTO) VALUES (1, 70, 422, :F)"),
             {{QStringLiteral("F"), QString::fromLatin1(forma)}});
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT MODALIDADE_PAGAMENTO FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE")).toString(),
                  QString::fromLatin1(forma));
    }
}

TEST_F(FormaLancamentoBanco, BankListsFromTheViews)
{
    db::Params p{{QStringLiteral("CODIGO_BANCO"), 422}};
    const db::ResultSet safra = c->query(SQLListaBanco(ListaBanco::Modalidade), p);
    QStringList lidos;
    for (int i = 0; i < safra.rowCount(); ++i)
        lidos << safra.value(i, QStringLiteral("MODALIDADE_PAGAMENTO")).toString();
    // Ordered by the description: "Cheque Administrativo", "Cobrança", "Cobrança - Código de Barras", "Crédito...", "DOC", "TED".
    EXPECT_EQ(lidos.join(QLatin1Char(' ')), QStringLiteral("CHQ COB CAB CC DOC TED"));
    for (ListaBanco l : {ListaBanco::FinalidadeDoc, ListaBanco::CompTipoServico, ListaBanco::FinalidadeTed}) {
        EXPECT_EQ(c->query(SQLListaBanco(l), {{QStringLiteral("CODIGO_BANCO"), 41}}).rowCount() > 0, true);
        EXPECT_EQ(c->query(SQLListaBanco(l), {{QStringLiteral("CODIGO_BANCO"), 341}}).rowCount(), 0);
    }
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO = 237"));
    EXPECT_EQ(LeiautePagfor(*c, 237), QStringLiteral("CNAB 240"));
    EXPECT_EQ(LeiautePagfor(*c, 341), QString());
    EXPECT_EQ(LeiautePagfor(*c, QVariant()), QString());
}

TEST_F(FormaLancamentoBanco, SupplierAccountWrittenBackAndANonNumberRefused)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CODIGO_BANCO, CONTA_CORRENTE_FORNECEDOR) VALUES (701, 'F', 1, 5)"));
    dataset::Query &linha = registro(QStringLiteral("SELECT CAST(341 AS INTEGER) CODIGO_BANCO_FORNECEDOR, '0123' CODIGO_AGENCIA_FORNECEDOR, "
                                                    "'7' DIGITO_AGENCIA_FORNECEDOR, '98765' CONTA_CORRENTE_FORNECEDOR, 'X' DIGITO_CONTA_FORNECEDOR"));
    AtualizaContaFornecedor(*c, linha, 701);
    const db::ResultSet r = c->query(QStringLiteral("SELECT CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE "
                                                    "FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 701"));
    EXPECT_EQ(r.value(0, 0).toInt(), 341);
    EXPECT_EQ(r.value(0, 1).toInt(), 123);
    EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("7"));
    EXPECT_EQ(r.value(0, 3).toInt(), 98765);
    EXPECT_EQ(r.value(0, 4).toString(), QStringLiteral("X"));
    // An account that is no number is refused before anything is written (it would have been stored as 0).
    dataset::Query &errada = registro(QStringLiteral("SELECT CAST(1 AS INTEGER) CODIGO_BANCO_FORNECEDOR, '1' CODIGO_AGENCIA_FORNECEDOR, "
                                                     "'' DIGITO_AGENCIA_FORNECEDOR, '12-3' CONTA_CORRENTE_FORNECEDOR, '' DIGITO_CONTA_FORNECEDOR"));
    EXPECT_THROW(AtualizaContaFornecedor(*c, errada, 701), core::Exception);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT CONTA_CORRENTE_FORNECEDOR FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 701")).toInt(), 98765);
}

// The favoured-party defaults: a title's supplier, its favoured party's account, the payer from the local company.
TEST_F(FormaLancamentoBanco, FavouredPayerAndDrawerDefaults)
{
    const QString colunas = QStringLiteral(
        "CAST(NULL AS VARCHAR(60)) RAZAO_SOCIAL_FAVORECIDO, CAST(NULL AS VARCHAR(1)) TIPO_PESSOA_FAVORECIDO, CAST(NULL AS VARCHAR(20)) CNPJ_CPF_FAVORECIDO, "
        "CAST(NULL AS VARCHAR(60)) RAZAO_SOCIAL_PAGADOR, CAST(NULL AS VARCHAR(1)) TIPO_PESSOA_PAGADOR, CAST(NULL AS VARCHAR(20)) CNPJ_CPF_PAGADOR, "
        "CAST(NULL AS VARCHAR(60)) RAZAO_SOCIAL_SACADOR, CAST(NULL AS VARCHAR(1)) TIPO_PESSOA_SACADOR, CAST(NULL AS VARCHAR(20)) CNPJ_CPF_SACADOR, "
        "CAST(NULL AS INTEGER) CODIGO_BANCO_FORNECEDOR, CAST(NULL AS INTEGER) CODIGO_AGENCIA_FORNECEDOR, CAST(NULL AS INTEGER) CONTA_CORRENTE_FORNECEDOR, "
        "CAST(NULL AS VARCHAR(2)) DIGITO_AGENCIA_FORNECEDOR, CAST(NULL AS VARCHAR(2)) DIGITO_CONTA_FORNECEDOR");
    dataset::Query &titulo = registro(QStringLiteral(
        "SELECT 'Curtume Vale Verde' RAZAO_SOCIAL_FORNECEDOR, 'J' TIPO_PESSOA_FORNECEDOR, '11222333000181' CGC_FORNECEDOR, "
        "'Favorecida' RAZAO_FAVORECIDO, '39053344705' CGC_FAVORECIDO, CAST(104 AS INTEGER) CODIGO_BANCO_FAVORECIDO_CCE, "
        "CAST(55 AS INTEGER) AGENCIA_FAVORECIDO_CCE, CAST(9988 AS INTEGER) CONTA_FAVORECIDO_CCE, '1' DIGITO_AGENCIA_CCE, '2' DIGITO_CONTA_FAVORECIDO_CCE"));
    const auto visiveis = [](std::initializer_list<const char *> nomes) {
        QSet<QString> s;
        for (const char *n : nomes)
            s << QString::fromLatin1(n);
        return [s](const QString &n) { return s.contains(n); };
    };
    EntradaModalidade e;
    e.banco = 1;
    e.novo = true;
    // Banco do Brasil, both panels shown: the supplier's name and document.
    dataset::Query &bb = registro(QStringLiteral("SELECT ") + colunas);
    bb.Edit();
    DefaultsFavorecido(bb, titulo, e, visiveis({"pnlFavorecidoBB", "pnlDadosFavorecidoBB"}), {});
    EXPECT_EQ(bb.FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).AsString(), QStringLiteral("Curtume Vale Verde"));
    EXPECT_EQ(bb.FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).AsString(), QStringLiteral("11222333000181"));
    // The document panel hidden (a tax form): the document emptied again, the name kept.
    dataset::Query &tributo = registro(QStringLiteral("SELECT ") + colunas);
    tributo.Edit();
    DefaultsFavorecido(tributo, titulo, e, visiveis({"pnlFavorecidoBB"}), {});
    EXPECT_EQ(tributo.FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).AsString(), QStringLiteral("Curtume Vale Verde"));
    EXPECT_EQ(tributo.FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).AsString(), QString());
    // A title with a favoured party: its account, whatever the supplier had.
    e.codigoFavorecido = 704;
    dataset::Query &fav = registro(QStringLiteral("SELECT ") + colunas);
    fav.Edit();
    fav.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).SetValue(341);
    DefaultsFavorecido(fav, titulo, e, visiveis({"pnlFavorecidoBB", "pnlDadosFavorecidoBB"}), {});
    EXPECT_EQ(fav.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsInteger(), 104);
    EXPECT_EQ(fav.FieldByName(QStringLiteral("CONTA_CORRENTE_FORNECEDOR")).AsInteger(), 9988);
    EXPECT_EQ(fav.FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).AsString(), QStringLiteral("Favorecida"));
    EXPECT_EQ(fav.FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).AsString(), QStringLiteral("39053344705"));
    // Itaú: the company as payer, the favoured party as drawer; a stored row keeps its own name.
    e = EntradaModalidade{};
    e.banco = 341;
    dataset::Query &itau = registro(QStringLiteral("SELECT ") + colunas);
    itau.Edit();
    itau.FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).SetValue(QStringLiteral("Já gravado"));
    itau.FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).SetValue(QStringLiteral("39053344705"));
    itau.FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).SetValue(QStringLiteral("F"));
    DefaultsFavorecido(itau, titulo, e, visiveis({"pnlFavorecidoItau"}), [] {
        return QVariantMap{{QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Frigorífico Serra Azul")}, {QStringLiteral("TIPO_PESSOA"), QStringLiteral("J")},
                           {QStringLiteral("CGC"), QStringLiteral("11222333000181")}};
    });
    EXPECT_EQ(itau.FieldByName(QStringLiteral("RAZAO_SOCIAL_PAGADOR")).AsString(), QStringLiteral("Frigorífico Serra Azul"));
    EXPECT_EQ(itau.FieldByName(QStringLiteral("CNPJ_CPF_PAGADOR")).AsString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(itau.FieldByName(QStringLiteral("RAZAO_SOCIAL_SACADOR")).AsString(), QStringLiteral("Já gravado"));
    EXPECT_EQ(itau.FieldByName(QStringLiteral("CNPJ_CPF_SACADOR")).AsString(), QStringLiteral("39053344705"));
    EXPECT_EQ(itau.FieldByName(QStringLiteral("TIPO_PESSOA_SACADOR")).AsString(), QStringLiteral("F"));
    EXPECT_EQ(itau.FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).AsString(), QStringLiteral("Já gravado"));
}

} // namespace

namespace {

// The account bank a proposal leaves on the row: a new row only fills an empty bank, an edited one always
// takes it; a read-only column and a row in browse keep theirs; a missing proposal is 0.
TEST(BancoFornecedorProposto, NewRowsFillOnlyEmptyBanksEditedRowsAlwaysTakeIt)
{
    const QVariant nulo;
    const struct
    {
        bool insercao, edicao, somenteLeitura;
        QVariant atual, proposta;
        std::optional<double> espera;
    } casos[] = {
        {true, false, false, nulo, 341, 341.0},
        {true, false, false, QString(), 341, 341.0},
        {true, false, false, 104, 341, std::nullopt},
        {true, false, false, nulo, nulo, 0.0},
        {true, false, true, nulo, 341, std::nullopt},
        {false, true, false, 104, 341, 341.0},
        {false, true, false, 104, nulo, 0.0},
        {false, true, true, 104, 341, std::nullopt},
        {false, false, false, nulo, 341, std::nullopt},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.insercao << c.edicao << c.somenteLeitura << ' ' << c.atual.toString().toStdString());
        const std::optional<QVariant> r = BancoFornecedorProposto(c.insercao, c.edicao, c.somenteLeitura, c.atual, c.proposta);
        ASSERT_EQ(r.has_value(), c.espera.has_value());
        if (r) {
            EXPECT_EQ(r->typeId(), QMetaType::Double);
            EXPECT_DOUBLE_EQ(r->toDouble(), *c.espera);
        }
    }
}

// The proposal: the stored instruction's bank, else the supplier's, else an active account's; nothing for a
// title that is not stored.
TEST_F(FormaLancamentoBanco, ProposedSupplierBankByItsSources)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE, CODIGO_BANCO) VALUES "
                        "(701, 'Com banco', 71, 237), (702, 'Sem banco', 72, NULL), (703, 'Nada', 73, NULL)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR) VALUES (1, 701), (2, 702), (3, 703)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, ATIVA) VALUES "
                        "(1, 71, 1, 1), (2, 72, 104, 1), (3, 72, 33, 0), (4, 73, 41, 0)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO_MODALIDADE, "
                        "CODIGO_BANCO_FORNECEDOR) VALUES (10, 1, 1, 341), (11, 1, 1, NULL)"));
    const struct
    {
        int titulo;
        QVariant modalidade;
        bool achado;
        int banco; // -1: null
    } casos[] = {
        {1, 10, true, 341},       // stored on the instruction
        {1, 11, true, 237},       // stored empty: the supplier's
        {1, QVariant(), true, 237}, // a new instruction: the supplier's
        {2, QVariant(), true, 104}, // no supplier bank: the active account, not the inactive one
        {3, QVariant(), true, -1},  // only an inactive account
        {9, QVariant(), false, -1}, // title not stored
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.titulo);
        const std::optional<QVariant> r = PropostaBancoFornecedor(*c, k.titulo, k.modalidade);
        ASSERT_EQ(r.has_value(), k.achado);
        if (r) {
            EXPECT_EQ(r->isNull(), k.banco < 0);
            if (k.banco >= 0) {
                EXPECT_EQ(r->toInt(), k.banco);
            }
        }
    }
}

// The paying bank's name and layout only for a bank enabled for electronic remittance.
TEST_F(FormaLancamentoBanco, PayingBankNeedsRemittanceAndLayout)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240', REMESSA_PAGAMENTO_ELETRONICO = 'S' WHERE CODIGO_BANCO = 237"));
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 341"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (1, 'Banco do Brasil', '  ', 'S')"));
    const struct
    {
        QVariant banco;
        const char *nome;
        const char *leiaute;
        bool localizado;
    } casos[] = {
        {237, "Bradesco", "CNAB 240", true},
        {237.0, "Bradesco", "CNAB 240", true},
        {341, "", "", false}, // a layout but no remittance
        {1, "Banco do Brasil", "  ", false},
        {999, "", "", false},
        {QVariant(), "", "", false},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.banco.toString().toStdString());
        const BancoRemessa b = BancoModalidade(*c, k.banco);
        EXPECT_EQ(b.nome, QString::fromUtf8(k.nome));
        EXPECT_EQ(b.leiaute, QString::fromUtf8(k.leiaute));
        EXPECT_EQ(b.localizado(), k.localizado);
    }
}

// Citibank's branches: the look-up's rows and a code's branch; codes are matched whole.
TEST_F(FormaLancamentoBanco, CitibankBranches)
{
    const db::ResultSet r = c->query(SQLFilialCitiBank());
    QStringList codigos;
    for (int i = 0; i < r.rowCount(); ++i)
        codigos << r.value(i, 0).toString();
    codigos.sort();
    EXPECT_EQ(codigos.join(QLatin1Char(' ')), QStringLiteral("001 003 004 006 007 008 009 010 011 016 021"));
    const struct
    {
        const char *codigo;
        const char *filial;
    } casos[] = {{"001", "SÃO PAULO"}, {"010", "CURITUBA"}, {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"},
                 {"002", ""},          {"01", ""},          {"", ""},               {"1'; --", ""}};
    for (const auto &k : casos)
        EXPECT_EQ(FilialCitiBank(*c, QString::fromUtf8(k.codigo)), QString::fromUtf8(k.filial)) << k.codigo;
}

// A form of entry chosen in a fixed list: "COL=VALUE" the last value written (VALUE "null" cleared, "empty" the
// empty text), "nowrite:COL", "page:X", "hide:X", "on:X" / "off:X", and the flags "key" (the supplier's PIX key), "proposal"
// (Santander's supplier bank), "account" (Santander's account check), "warning".
struct EscolhaCaso
{
    int banco;
    const char *codigo;
    bool novo;
    int fgts;
    bool observacao;
    const char *espera;
};

// Checks the writes and sheets of `e` against `espera`; the words that are neither go back as flags.
QSet<QString> confereGravacoes(const EstadoModalidade &e, const char *espera)
{
    QSet<QString> flags;
    for (const QString &item : QString::fromLatin1(espera).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (item.startsWith(QLatin1String("nowrite:"))) {
            EXPECT_FALSE(e.gravado(item.mid(8)).isValid()) << item.toStdString();
        } else if (item.startsWith(QLatin1String("page:"))) {
            EXPECT_EQ(e.pagina, item.mid(5));
        } else if (item.startsWith(QLatin1String("hide:"))) {
            EXPECT_TRUE(e.visivel.contains(item.mid(5)) && !e.visivel.value(item.mid(5))) << item.toStdString();
        } else if (item.startsWith(QLatin1String("on:")) || item.startsWith(QLatin1String("off:"))) {
            const QString nome = item.section(QLatin1Char(':'), 1);
            EXPECT_TRUE(e.habilitado.contains(nome) && e.habilitado.value(nome) == item.startsWith(QLatin1String("on:"))) << item.toStdString();
        } else if (item.contains(QLatin1Char('='))) {
            const QString coluna = item.section(QLatin1Char('='), 0, 0), valor = item.section(QLatin1Char('='), 1);
            const QVariant v = e.gravado(coluna);
            if (!v.isValid()) {
                ADD_FAILURE() << "not written: " << item.toStdString();
                continue;
            }
            if (valor == QLatin1String("null"))
                EXPECT_TRUE(v.isNull()) << item.toStdString();
            else if (valor == QLatin1String("empty"))
                EXPECT_TRUE(!v.isNull() && v.toString().isEmpty()) << item.toStdString();
            else
                EXPECT_EQ(v.toString(), valor) << item.toStdString();
        } else {
            flags.insert(item);
        }
    }
    return flags;
}

void confereEscolha(const EscolhaCaso &c)
{
    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.banco).arg(QString::fromLatin1(c.codigo)).arg(c.novo).arg(QString::fromLatin1(c.espera)).toStdString());
    const EscolhaFormaLancamento r = EscolheFormaLancamento(c.banco, c.banco == 237, QString::fromLatin1(c.codigo), c.novo, c.fgts, c.observacao);
    const QSet<QString> flags = confereGravacoes(r.estado, c.espera);
    EXPECT_EQ(r.chaveFornecedor, flags.contains(QStringLiteral("key")));
    EXPECT_EQ(r.propostaBancoFornecedor, flags.contains(QStringLiteral("proposal")));
    EXPECT_EQ(r.contaSantander, flags.contains(QStringLiteral("account")));
    EXPECT_EQ(!r.aviso.isEmpty(), flags.contains(QStringLiteral("warning")));
}

TEST(EscolheFormaLancamento, OpeningEntryAndClosingWritesByBank)
{
    const EscolhaCaso casos[] = {
        // Real: the INSS parameter always goes; a new row opens as person "F", contributor 2, purpose 20.
        {356, "18", true, 0, false,
         "MODALIDADE_PAGAMENTO=18 CODIGO_PARAMETRO_PAG_INSS=null ID_PARAMETRO_PAGAMENTO_INSS=null TIPO_CONTRIBUINTE=2 FINALIDADE_DOC=22 "
         "CODIGO_RECEITA_TRIBUTO=6106 VALOR_RECEITA_BRUTA_ACUMULADA=0 RAZAO_SOCIAL_FAVORECIDO=empty TIPO_PESSOA_FAVORECIDO=empty"},
        {356, "18", false, 0, false,
         "MODALIDADE_PAGAMENTO=18 nowrite:FINALIDADE_DOC nowrite:CODIGO_RECEITA_TRIBUTO RAZAO_SOCIAL_FAVORECIDO=empty TIPO_PESSOA_FAVORECIDO=empty"},
        {356, "11", true, 0, false, "FINALIDADE_DOC=98 TIPO_PESSOA_FAVORECIDO=F"},
        {356, "11", true, 1, false, "FINALIDADE_DOC=22"},
        {356, "01", true, 0, false, "CODIGO_BANCO_FORNECEDOR=356 TIPO_CONTRIBUINTE=null ID_CONTRIBUINTE=null FINALIDADE_DOC=20 TIPO_PESSOA_FAVORECIDO=F"},
        {356, "10", false, 0, false, "CODIGO_BANCO_FORNECEDOR=356 CONTA_CORRENTE_FORNECEDOR=empty DIGITO_CONTA_FORNECEDOR=empty TIPO_CONTRIBUINTE=null"},
        {356, "27", false, 0, false, "FINALIDADE_DOC=22 NUMERO_PARCELA_NOTIFICACAO=5 RAZAO_SOCIAL_FAVORECIDO=empty"},
        {356, "30", false, 0, false, "FINALIDADE_DOC=98 nowrite:TIPO_CONTRIBUINTE nowrite:RAZAO_SOCIAL_FAVORECIDO"},
        {356, "31", false, 0, false, "FINALIDADE_DOC=98 TIPO_CONTRIBUINTE=null"},
        // Unibanco: a new row opens with clearing "5"; its own account entries go to bank 409.
        {409, "02", true, 0, false, "TIPO_PESSOA_FAVORECIDO=F CODIGO_COMPENSACAO=5 FINALIDADE_DOC=2 CODIGO_BANCO_FORNECEDOR=409 TIPO_CONTRIBUINTE=null"},
        {409, "01", false, 0, false, "nowrite:FINALIDADE_DOC nowrite:CODIGO_BANCO_FORNECEDOR TIPO_CONTRIBUINTE=null CODIGO_PARAMETRO_PAG_INSS=null"},
        {409, "03", false, 0, false, "FINALIDADE_DOC=empty CODIGO_BANCO_FORNECEDOR=409"},
        {409, "04", true, 0, false, "FINALIDADE_DOC=7 CODIGO_BANCO_FORNECEDOR=409"},
        {409, "31", false, 0, false, "FINALIDADE_DOC=9 TIPO_CONTRIBUINTE=null"},
        {409, "05", true, 0, false, "TIPO_CONTRIBUINTE=1 FINALIDADE_DOC=6 CODIGO_RECEITA_TRIBUTO=6106"},
        {409, "07", false, 0, false, "TIPO_CONTRIBUINTE=1 FINALIDADE_DOC=6 nowrite:CODIGO_RECEITA_TRIBUTO"},
        // Citibank: purpose and clearing always cleared; the branch kept only by the administrative cheque.
        {745, "071", true, 0, false, "FINALIDADE_DOC=null CODIGO_COMPENSACAO=null TIPO_PESSOA_FAVORECIDO=F CODIGO_FILIAL=null MODALIDADE_PAGAMENTO=071"},
        {745, "073", false, 0, false, "nowrite:CODIGO_FILIAL nowrite:TIPO_PESSOA_FAVORECIDO"},
        // Itaú: the INSS parameter only for DARF Normal; PIX on its sheet with the supplier's key; the credit sheet
        // hidden until the page is set up again.
        {341, "16", false, 0, false, "nowrite:CODIGO_PARAMETRO_PAG_INSS hide:TabCreditoCCItau"},
        {341, "17", false, 0, false, "CODIGO_PARAMETRO_PAG_INSS=null"},
        {341, "02", false, 0, false, "CODIGO_AGENCIA_FORNECEDOR=null DIGITO_CONTA_FORNECEDOR=null nowrite:CODIGO_BANCO_FORNECEDOR"},
        {341, "45", true, 0, false,
         "key page:tbPIX CODIGO_BANCO_FORNECEDOR=null BANCO_CREDITO=null CONTA_CORRENTE_FORNECEDOR=null PIX_QRCODE=null FINALIDADE_DOC=20 "
         "TIPO_PESSOA_FAVORECIDO=F nowrite:CHAVE_PIX"},
        {341, "47", false, 0, false, "page:tbPIX CODIGO_BANCO_FORNECEDOR=null TIPO_CHAVE=null CHAVE_PIX=null FINALIDADE_DOC=20 nowrite:PIX_QRCODE"},
        // Santander: the supplier bank proposed for every entry but the current account, which checks it instead;
        // an entry that cannot be sent electronically warns when the title asks for it.
        {33, "01", true, 0, false, "account CODIGO_COMPENSACAO=000 FINALIDADE_DOC=20"},
        {33, "03", false, 0, true, "proposal CODIGO_COMPENSACAO=700"},
        {33, "17", false, 0, true, "proposal warning CODIGO_PARAMETRO_PAG_INSS=null"},
        {33, "20", false, 0, true, "proposal"},
        {33, "17", false, 0, false, "proposal"},
        {33, "10", false, 0, false, "proposal CODIGO_AGENCIA_FORNECEDOR=null CONTA_CORRENTE_FORNECEDOR=null"},
        // Bradesco "CNAB 240": a new row opens with purpose "01"; PIX entries on their sheet.
        {237, "01", true, 0, false, "TIPO_PESSOA_FAVORECIDO=F TIPO_CONTRIBUINTE=2 FINALIDADE_DOC=01 CODIGO_PARAMETRO_PAG_INSS=null"},
        {237, "16", false, 0, false, "nowrite:CODIGO_PARAMETRO_PAG_INSS nowrite:FINALIDADE_DOC"},
        {237, "45", false, 0, false, "key page:TabPix CODIGO_BANCO_FORNECEDOR=null PIX_QRCODE=null nowrite:TIPO_CHAVE"},
        {237, "47", false, 0, false, "page:TabPix TIPO_CHAVE=null CHAVE_PIX=null nowrite:PIX_QRCODE"},
    };
    for (const EscolhaCaso &c : casos)
        confereEscolha(c);
    // The old Bradesco page, HSBC, Banco do Brasil and the database lists have their own handlers.
    for (int banco : {1, 399, 41, 756})
        EXPECT_TRUE(EscolheFormaLancamento(banco, false, QStringLiteral("01"), true, 0, true).estado.grava.isEmpty()) << banco;
    EXPECT_TRUE(EscolheFormaLancamento(237, false, QStringLiteral("01"), true, 0, true).estado.grava.isEmpty());
}

// Santander's account check: only a supplier bank that is Santander's passes, however it is written.
TEST(EscolheFormaLancamento, SantanderAccountCheck)
{
    for (const QVariant &banco : {QVariant(33), QVariant(QStringLiteral("033")), QVariant(QStringLiteral("33"))})
        EXPECT_FALSE(ExigeContaSantander(banco)) << banco.toString().toStdString();
    for (const QVariant &banco : {QVariant(341), QVariant(), QVariant(QString()), QVariant(QStringLiteral("x"))})
        EXPECT_TRUE(ExigeContaSantander(banco)) << banco.toString().toStdString();
}

// The new-row defaults of the database-list banks, on a stored row read back; the flags say what the editor empties
// ("codbar" the collection bar-code edit, "labels" its two labels, "grid" the field grid) and "key" the supplier's
// PIX key; `depois` what the editor keeps as the last code handled (nullptr: unchanged).
TEST_F(FormaLancamentoBanco, NewRowDefaultsOfTheDatabaseListBanks)
{
    const struct
    {
        int banco;
        const char *codigo, *anterior, *tipoChave, *finalidadeTed;
        int bancoFornecedor;
        bool novo;
        const char *depois;
        const char *espera;
    } casos[] = {
        // Account credit: Banrisul keeps a TED purpose already given and fills the empty ones; the other banks always set them.
        {41, "01", "", "", "9", 0, true, "01",
         "TIPO_PESSOA_FAVORECIDO=F CODIGO_BANCO_FORNECEDOR=null TIPO_CONTRIBUINTE=null on:rgpBanrisulCamaraCompensacao nowrite:FINALIDADE_TED "
         "FINALIDADE_DOC=20 COMP_TIPO_SERVICO=01 INDICATIVO_FORMA_PAGAMENTO=01 CODIGO_COMPENSACAO=null CODIGO_BARRA_BOLETO=null "
         "VALOR_DOCUMENTO=null CODIGO_PARAMETRO_PAG_INSS=null ID_FGTS=null nowrite:ID_TIPO_CODBAR codbar grid"},
        {637, "01", "", "", "9", 341, true, "01", "FINALIDADE_TED=5 FINALIDADE_DOC=20 nowrite:CODIGO_BANCO_FORNECEDOR codbar grid"},
        {756, "03", "", "", "", 0, true, "03", "off:cxDBRadioGroup28 CODIGO_COMPENSACAO=700 codbar grid"},
        {637, "44", "", "", "", 0, true, "44", "off:rgpSofisaCamaraCompensacao CODIGO_COMPENSACAO=018 codbar grid"},
        // From a code outside the bank's previous list the bar-code type goes too.
        {637, "01", "31", "", "", 0, true, "01", "ID_TIPO_CODBAR=null codbar labels grid"},
        {637, "01", "03", "", "", 0, true, "01", "nowrite:ID_TIPO_CODBAR codbar grid"},
        // Banrisul's PIX transfer: clearing "009", the account and key dropped unless the key type is bank data.
        {41, "45", "", "", "", 341, true, "45",
         "CODIGO_COMPENSACAO=009 CODIGO_BANCO_FORNECEDOR=null TIPO_CHAVE=null CHAVE_PIX=null PIX_QRCODE=null LINHA_DIGITAVEL_BLOCO1=null codbar grid key"},
        {41, "45", "", "05", "", 341, true, "45", "CODIGO_COMPENSACAO=009 nowrite:CODIGO_BANCO_FORNECEDOR nowrite:TIPO_CHAVE PIX_QRCODE=null codbar grid key"},
        // Codes in no group: only the first writes.
        {41, "05", "", "", "", 0, true, nullptr, "TIPO_PESSOA_FAVORECIDO=F TIPO_CONTRIBUINTE=2 nowrite:CODIGO_COMPENSACAO nowrite:FINALIDADE_DOC"},
        {756, "11", "", "", "", 0, true, nullptr, "TIPO_CONTRIBUINTE=2 nowrite:CODIGO_BARRA_BOLETO"},
        // Safra.
        {422, "DOC", "", "", "", 0, true, "DOC",
         "INDICATIVO_FORMA_PAGAMENTO=01 TIPO_DOCUMENTO=OUT FINALIDADE_DOC=null VALOR_DOCUMENTO=null nowrite:CODIGO_COMPENSACAO codbar grid"},
        {422, "COB", "", "", "", 0, true, "COB", "INDICATIVO_FORMA_PAGAMENTO=01 FINALIDADE_DOC=null ID_TIPO_CODBAR=null CODIGO_COMPENSACAO=null labels"},
        // Collection, tax and Sofisa's PIX.
        {637, "31", "", "", "", 0, true, "31", "CODIGO_COMPENSACAO=null INDICATIVO_FORMA_PAGAMENTO=null FINALIDADE_DOC=3 CODIGO_BARRA_BOLETO=null nowrite:ID_TIPO_CODBAR"},
        {756, "17", "", "", "", 0, true, "17", "FINALIDADE_DOC=3 NUMERO_REFERENCIA_TRIBUTO=null CODIGO_PARAMETRO_PAG_INSS=null ID_TIPO_CODBAR=null codbar labels grid"},
        {756, "16", "", "", "", 0, true, "16", "FINALIDADE_DOC=3 nowrite:NUMERO_REFERENCIA_TRIBUTO nowrite:CODIGO_PARAMETRO_PAG_INSS codbar labels grid"},
        {637, "47", "", "", "", 341, true, nullptr, "CODIGO_BANCO_FORNECEDOR=null TIPO_CHAVE=null PIX_QRCODE=null nowrite:FINALIDADE_DOC"},
        // A stored row, or a bank with its own list, is left alone.
        {41, "01", "", "", "", 0, false, nullptr, ""},
        {341, "01", "", "", "", 0, true, nullptr, ""},
    };
    int id = 100;
    for (const auto &k : casos) {
        SCOPED_TRACE(testing::Message() << k.banco << ' ' << k.codigo << " after " << k.anterior << ' ' << k.espera);
        ++id;
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, MODALIDADE_PAGAMENTO, "
                            "TIPO_CHAVE, FINALIDADE_TED, CODIGO_BANCO_FORNECEDOR) VALUES (:I, 70, :M, :T, :F, :B)"),
             {{QStringLiteral("I"), id},
              {QStringLiteral("M"), QString::fromLatin1(k.codigo)},
              {QStringLiteral("T"), QString::fromLatin1(k.tipoChave)},
              {QStringLiteral("F"), QString::fromLatin1(k.finalidadeTed)},
              {QStringLiteral("B"), k.bancoFornecedor ? QVariant(k.bancoFornecedor) : QVariant()}});
        dataset::Query &q = registro(QStringLiteral("SELECT MODALIDADE_PAGAMENTO, TIPO_CHAVE, FINALIDADE_TED, FINALIDADE_DOC, COMP_TIPO_SERVICO, "
                                                    "CODIGO_BANCO_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = %1")
                                         .arg(id));
        const InicializacaoBanco r = InicializaCamposBanco(q, k.banco, k.novo, QString::fromLatin1(k.anterior));
        const QSet<QString> flags = confereGravacoes(r.estado, k.espera);
        EXPECT_EQ(r.limpaCodigoBarra, flags.contains(QStringLiteral("codbar")));
        EXPECT_EQ(r.limpaRotulos, flags.contains(QStringLiteral("labels")));
        EXPECT_EQ(r.fechaGrade, flags.contains(QStringLiteral("grid")));
        EXPECT_EQ(r.chaveFornecedor, flags.contains(QStringLiteral("key")));
        EXPECT_EQ(r.modalidade, k.depois ? std::optional<QString>(QString::fromLatin1(k.depois)) : std::nullopt);
        if (!*k.espera) {
            EXPECT_TRUE(r.estado.grava.isEmpty());
        }
    }
}

// The supplier's PIX key fills only what the row lacks.
TEST_F(FormaLancamentoBanco, SuppliersPixKeyFillsWhatTheRowLacks)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_CHAVE, CHAVE_PIX) VALUES (701, 'F', '02', 'PAGAR@CURTUME.COM.BR')"));
    const struct
    {
        const char *tipo, *chave;
        int fornecedor;
        const char *tipoDepois, *chaveDepois;
    } casos[] = {
        {"", "", 701, "02", "PAGAR@CURTUME.COM.BR"},
        {"03", "", 701, "03", "PAGAR@CURTUME.COM.BR"},
        {"", "39053344705", 701, "02", "39053344705"},
        {"01", "+5511999998888", 701, "01", "+5511999998888"},
        {"", "", 999, "", ""},
    };
    int id = 200;
    for (const auto &k : casos) {
        SCOPED_TRACE(testing::Message() << k.tipo << ' ' << k.chave << ' ' << k.fornecedor);
        ++id;
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, TIPO_CHAVE, CHAVE_PIX) "
                            "VALUES (:I, 70, :T, :C)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("T"), QString::fromLatin1(k.tipo)}, {QStringLiteral("C"), QString::fromLatin1(k.chave)}});
        dataset::Query &q = registro(
            QStringLiteral("SELECT TIPO_CHAVE, CHAVE_PIX FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = %1").arg(id));
        q.Edit();
        PropoeChavePixFornecedor(*c, q, k.fornecedor);
        EXPECT_EQ(q.FieldByName(QStringLiteral("TIPO_CHAVE")).AsString(), QString::fromLatin1(k.tipoDepois));
        EXPECT_EQ(q.FieldByName(QStringLiteral("CHAVE_PIX")).AsString(), QString::fromLatin1(k.chaveDepois));
    }
}

// Unibanco's GPS list: every code once, grouped by the identifier it asks for, in that order.
TEST_F(FormaLancamentoBanco, UnibancoGpsCodes)
{
    const db::ResultSet r = c->query(SQLTipoDocUnb());
    ASSERT_EQ(r.rowCount(), 76);
    QMap<QString, int> porTipo;
    QSet<int> codigos;
    QString anterior;
    QMap<int, QString> linhas;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString tipo = r.value(i, 2).toString();
        EXPECT_LE(anterior, tipo) << "row " << i;
        anterior = tipo;
        ++porTipo[tipo];
        codigos.insert(r.value(i, 0).toInt());
        linhas.insert(r.value(i, 0).toInt(), tipo + QLatin1Char(' ') + r.value(i, 1).toString());
    }
    EXPECT_EQ(codigos.size(), 76);
    const QMap<QString, int> esperado{{QStringLiteral("1"), 4},  {QStringLiteral("2"), 13}, {QStringLiteral("3"), 30}, {QStringLiteral("6"), 12},
                                      {QStringLiteral("7"), 12}, {QStringLiteral("8"), 3},  {QStringLiteral("9"), 2}};
    EXPECT_EQ(porTipo, esperado);
    EXPECT_EQ(linhas.value(1007), QStringLiteral("7 Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP"));
    EXPECT_EQ(linhas.value(2631), QStringLiteral("3 Contribuição retida sobre a NF/Fatura da Empresa Prestadora de Serviço CNPJ"));
    EXPECT_EQ(linhas.value(4006), QStringLiteral("1 Pagamento de Débito DEBCAD (Preenchimento exclusivo pelo INSS)"));
    EXPECT_TRUE(linhas.value(2658).startsWith(QLatin1String("6 ")));
    EXPECT_TRUE(linhas.value(4308).startsWith(QLatin1String("9 ")));
    EXPECT_FALSE(codigos.contains(1000));
}

// The old Bradesco DOC sheet: the full purpose group unless "D (Mesma Titularidade)", the short one only with it.
TEST(TipoDocTedBradesco, PurposeGroupByTitularity)
{
    const struct
    {
        const char *livre;
        bool completo, curto;
    } casos[] = {{"C", true, false}, {"D", false, true}, {"", true, false}, {"d", true, false}};
    for (const auto &k : casos) {
        const EstadoModalidade e = TipoDocTedBradesco(QString::fromLatin1(k.livre));
        EXPECT_EQ(e.visivel.value(QStringLiteral("AdrockRadioGroup3")), k.completo) << k.livre;
        EXPECT_EQ(e.visivel.value(QStringLiteral("AdrockRadioGroup4")), k.curto) << k.livre;
        EXPECT_TRUE(e.grava.isEmpty());
    }
}

// Banrisul's clearing house: the PIX controls follow the PIX choice only while the group is enabled; any
// form other than the PIX transfer loses its key while edited, and PIX is refused for it.
TEST(CamaraCompensacaoClick, PixOnlyForThePixTransfer)
{
    const QString recusa = QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"");
    const struct
    {
        bool habilitado;
        int item; // 0 DOC, 1 TED, 2 PIX
        const char *modalidade;
        bool editando;
        std::optional<bool> pix;
        bool limpa;
        bool recusada;
    } casos[] = {
        {true, 2, "45", true, true, false, false},
        {true, 0, "45", true, false, false, false},
        {true, 0, "01", true, false, true, false},
        {true, 1, "01", false, false, false, false},
        {true, 2, "01", true, true, true, true},
        {false, 2, "01", true, std::nullopt, true, true},
        {false, 0, "45", false, std::nullopt, false, false},
        {true, 2, "4", true, true, false, false}, // found within "45"
        {true, 2, "", true, true, true, true},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(testing::Message() << k.habilitado << ' ' << k.item << ' ' << k.modalidade << ' ' << k.editando);
        const CamaraCompensacaoBanrisul r = CamaraCompensacaoClick(k.habilitado, k.item, QString::fromLatin1(k.modalidade), k.editando);
        EXPECT_EQ(r.pix, k.pix);
        EXPECT_EQ(r.limpaChave, k.limpa);
        EXPECT_EQ(r.recusa, k.recusada ? recusa : QString());
    }
}

// The old Bradesco page and HSBC's arrange their own sheets, for the entry chosen and at showing. Beyond the words
// of the choices above: "show:X" shown, "edit:X" editable, "lock:X" locked, "untouched:X" neither shown, enabled nor
// locked, "exit:X" the supplier-bank edit whose exit runs (none without the word), "doc" the DOC/TED type's click,
// "none" nothing at all. `legenda` is the caption the active sheet takes (none: its caption is left).
struct FolhaCaso
{
    int banco;
    const char *codigo;
    bool novo;
    const char *fornecedor; // CODIGO_BANCO_FORNECEDOR ("": null)
    bool mostrando;
    const char *legenda;
    const char *espera;
};

void confereFolha(const FolhaCaso &c)
{
    SCOPED_TRACE(QStringLiteral("%1 %2 novo %3 banco '%4' mostrando %5")
                     .arg(c.banco)
                     .arg(QString::fromLatin1(c.codigo))
                     .arg(c.novo)
                     .arg(QString::fromLatin1(c.fornecedor))
                     .arg(c.mostrando)
                     .toStdString());
    const QVariant fornecedor = *c.fornecedor ? QVariant(QString::fromLatin1(c.fornecedor)) : QVariant();
    const FolhaFormaLancamento r = c.banco == 399 ? FolhaHSBC(QString::fromLatin1(c.codigo), c.novo, fornecedor, c.mostrando)
                                                  : FolhaBradescoPagfor(QString::fromLatin1(c.codigo), c.novo, fornecedor, c.mostrando);
    const EstadoModalidade &e = r.estado;
    QStringList resto;
    QString saida;
    bool doc = false;
    for (const QString &item : QString::fromLatin1(c.espera).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString nome = item.section(QLatin1Char(':'), 1);
        if (item.startsWith(QLatin1String("show:")))
            EXPECT_TRUE(e.visivel.value(nome, false)) << item.toStdString();
        else if (item.startsWith(QLatin1String("edit:")))
            EXPECT_TRUE(e.editavel.contains(nome) && e.editavel.value(nome)) << item.toStdString();
        else if (item.startsWith(QLatin1String("lock:")))
            EXPECT_TRUE(e.editavel.contains(nome) && !e.editavel.value(nome)) << item.toStdString();
        else if (item.startsWith(QLatin1String("untouched:")))
            EXPECT_FALSE(e.visivel.contains(nome) || e.editavel.contains(nome) || e.habilitado.contains(nome) || e.texto.contains(nome))
                << item.toStdString();
        else if (item.startsWith(QLatin1String("exit:")))
            saida = nome;
        else if (item == QLatin1String("doc"))
            doc = true;
        else if (item == QLatin1String("none"))
            EXPECT_TRUE(e.pagina.isEmpty() && e.visivel.isEmpty() && e.habilitado.isEmpty() && e.editavel.isEmpty() && e.texto.isEmpty() && e.grava.isEmpty());
        else
            resto << item;
    }
    const QByteArray outros = resto.join(QLatin1Char(' ')).toLatin1();
    EXPECT_TRUE(confereGravacoes(e, outros.constData()).isEmpty());
    EXPECT_EQ(r.saidaBanco, saida);
    EXPECT_EQ(r.tipoDocTed, doc);
    if (c.legenda)
        EXPECT_EQ(e.texto.value(e.pagina), QString::fromUtf8(c.legenda));
    else
        EXPECT_FALSE(e.texto.contains(e.pagina));
}

TEST(FolhaFormaLancamento, OldBradescoSheetsByEntryAndAtShowing)
{
    const FolhaCaso casos[] = {
        // Chosen in the list: the code, the sheet alone among the five, the value, document type and balance-check time.
        {237, "01", true, "", false, "Crédito em Conta Corrente",
         "page:TabSheet_cc show:PageControl2 hide:TabSheet_doc hide:TabSheet_terceiro hide:TabSheet_ChequeOp hide:TabDDA MODALIDADE_PAGAMENTO=01 "
         "INSTRUCAO=empty TIPO_DOCUMENTO=05 show:Label45 show:AdrockRadioGroup5 edit:DBEdit1 hide:Label3 hide:AdrockDBDateTimeEdit1"},
        {237, "01", false, "", false, "Crédito em Conta Corrente", "INSTRUCAO=empty nowrite:TIPO_DOCUMENTO"},
        {237, "02", false, "", false, nullptr, "page:TabSheet_ChequeOp hide:TabSheet_cc hide:TabDDA MODALIDADE_PAGAMENTO=02 lock:DBEdit1 nowrite:INSTRUCAO"},
        {237, "03", false, "", false, "DOC - Documento de Ordem de Crédito",
         "page:TabSheet_doc doc on:AdrockRadioGroup2 on:AdrockRadioGroup3 on:AdrockRadioGroup4 edit:DBEdit1 hide:Label2 hide:AdrockDBDateTimeEdit4"},
        {237, "05", false, "", false, "Crédito em Conta Corrente Real Time",
         "page:TabSheet_cc hide:Label45 hide:AdrockRadioGroup5 edit:DBEdit1 show:Label3 show:AdrockDBDateTimeEdit1"},
        {237, "07", true, "", false, "TED CIP", "page:TabSheet_doc doc CAMPO_LIVRE=C lock:DBEdit1 show:Label2 show:AdrockDBDateTimeEdit4"},
        {237, "07", false, "", false, "TED CIP", "doc nowrite:CAMPO_LIVRE lock:DBEdit1"},
        {237, "08", false, "", false, "TED STR", "page:TabSheet_doc doc edit:DBEdit1 show:AdrockDBDateTimeEdit4"},
        // The third party's boleto runs the boleto bank's exit only for a bank given.
        {237, "31", false, "341", false, nullptr, "page:TabSheet_terceiro hide:TabSheet_cc hide:TabDDA exit:edBanco lock:DBEdit1"},
        {237, "31", false, "", false, nullptr, "page:TabSheet_terceiro"},
        {237, "31", false, "0", false, nullptr, "page:TabSheet_terceiro"},
        // Tracked titles: the bar-code data only for a bank other than Bradesco.
        {237, "30", false, "341", false, "Rastreamento de Titulos (DDA)", "page:TabDDA hide:TabSheet_cc show:Panel14 MODALIDADE_PAGAMENTO=30"},
        {237, "30", false, "237", false, "Rastreamento de Titulos (DDA)", "page:TabDDA hide:Panel14"},
        {237, "30", false, "", false, "Rastreamento de Titulos (DDA)", "page:TabDDA hide:Panel14"},
        // At showing: no code written, no TED CIP titularity; the tracked titles' sheet left as it is.
        {237, "01", true, "", true, "Crédito em Conta Corrente", "page:TabSheet_cc untouched:TabDDA nowrite:MODALIDADE_PAGAMENTO INSTRUCAO=empty TIPO_DOCUMENTO=05"},
        {237, "07", true, "", true, "TED CIP", "page:TabSheet_doc untouched:TabDDA doc nowrite:CAMPO_LIVRE lock:DBEdit1"},
        {237, "31", false, "341", true, nullptr, "page:TabSheet_terceiro untouched:TabDDA exit:edBanco"},
        {237, "30", false, "341", true, nullptr, "none"},
        {237, "45", false, "341", true, nullptr, "none"},
    };
    for (const FolhaCaso &c : casos)
        confereFolha(c);
}

TEST(FolhaFormaLancamento, HsbcSheetsByEntryAndAtShowing)
{
    const FolhaCaso casos[] = {
        // Account entries: HSBC's bank into an empty one (its exit always), branch and account editable or locked,
        // the INSS code cleared and hidden.
        {399, "01", true, "", false, "Crédito em Conta Corrente",
         "page:TabSheet1 hide:TabSheet2 MODALIDADE_PAGAMENTO=01 TIPO_CONTA=1 edit:AdrockDBRadioGroup12 CODIGO_BANCO_FORNECEDOR=399 exit:DBEdit6 "
         "edit:DBEdit7 edit:DBEdit9 edit:DBEdit8 edit:DBEdit10 edit:DBEdit3 CODIGO_PARAMETRO_PAG_INSS=null ID_PARAMETRO_PAGAMENTO_INSS=null "
         "hide:Label17 hide:DBEdit11 hide:SpeedButton9"},
        {399, "01", false, "341", false, "Crédito em Conta Corrente", "nowrite:TIPO_CONTA nowrite:CODIGO_BANCO_FORNECEDOR exit:DBEdit6"},
        {399, "02", false, "", false, "Crédito Administrativo",
         "CODIGO_BANCO_FORNECEDOR=399 exit:DBEdit6 edit:DBEdit7 edit:DBEdit9 lock:DBEdit8 lock:DBEdit10 untouched:DBEdit3 hide:DBEdit11"},
        {399, "03", false, "", false, "DOC - Documento de Ordem de Crédito",
         "nowrite:CODIGO_BANCO_FORNECEDOR edit:DBEdit7 edit:DBEdit8 edit:DBEdit3 CODIGO_PARAMETRO_PAG_INSS=null"},
        {399, "05", false, "341", false, "Crédito em Conta Poupança",
         "TIPO_CONTA=2 nowrite:CODIGO_BANCO_FORNECEDOR exit:DBEdit6 lock:DBEdit7 lock:DBEdit9 edit:DBEdit8 edit:DBEdit10 edit:DBEdit3"},
        {399, "07", false, "", false, "Emissão de Cheque Salário",
         "CODIGO_BANCO_FORNECEDOR=399 exit:DBEdit6 lock:DBEdit7 lock:DBEdit9 lock:DBEdit8 lock:DBEdit10 untouched:DBEdit3"},
        {399, "34", false, "", false, "Arrecadação de Tributos Federeais",
         "page:TabSheet1 FINALIDADE_DOC=95 lock:AdrockDBRadioGroup12 CODIGO_BANCO_FORNECEDOR=399 exit:DBEdit6 lock:DBEdit7 lock:DBEdit10 "
         "show:Label17 show:DBEdit11 show:SpeedButton9 nowrite:CODIGO_PARAMETRO_PAG_INSS"},
        // Collection: own bank's titles take HSBC; other banks' titles drop HSBC as the bank.
        {399, "30", false, "", false, "Liquidação de Títulos em Carteira de Cobrança no HSBC",
         "page:TabSheet2 hide:TabSheet1 TIPO_CONTA=1 FINALIDADE_DOC=1 CODIGO_BANCO_FORNECEDOR=399 exit:DBEdit13"},
        {399, "30", false, "341", false, "Liquidação de Títulos em Carteira de Cobrança no HSBC", "nowrite:CODIGO_BANCO_FORNECEDOR exit:DBEdit13"},
        {399, "31", false, "399", false, "Liquidação de Títulos em Carteira de Cobrança em outros Bancos",
         "page:TabSheet2 CODIGO_BANCO_FORNECEDOR=null TIPO_CONTA=1 FINALIDADE_DOC=1"},
        {399, "31", false, "341", false, "Liquidação de Títulos em Carteira de Cobrança em outros Bancos", "nowrite:CODIGO_BANCO_FORNECEDOR"},
        // The empty entry does nothing.
        {399, "", false, "", false, nullptr, "none"},
        // At showing: the same sheets without any write or bank default; the value also editable for "02".
        {399, "01", true, "", true, "Crédito em Conta Corrente",
         "page:TabSheet1 nowrite:MODALIDADE_PAGAMENTO nowrite:TIPO_CONTA nowrite:CODIGO_BANCO_FORNECEDOR nowrite:CODIGO_PARAMETRO_PAG_INSS "
         "edit:DBEdit3 hide:DBEdit11"},
        {399, "02", false, "", true, "Crédito Administrativo", "edit:DBEdit3 lock:DBEdit8"},
        {399, "05", false, "", true, "Crédito em Conta Poupança", "nowrite:TIPO_CONTA"},
        {399, "07", false, "", true, "Emissão de Cheque Salário", "untouched:DBEdit3 lock:DBEdit7"},
        {399, "34", false, "", true, "Arrecadação de Tributos Federeais", "nowrite:FINALIDADE_DOC lock:AdrockDBRadioGroup12 show:DBEdit11"},
        {399, "31", false, "341", true, "Liquidação de Títulos em Carteira em outros Bancos", "page:TabSheet2 hide:TabSheet1 exit:DBEdit13 nowrite:TIPO_CONTA"},
        {399, "30", false, "", true, "Liquidação de Títulos em Carteira de Cobrança no HSBC", "nowrite:CODIGO_BANCO_FORNECEDOR"},
        {399, "99", false, "", true, nullptr, "none"},
    };
    for (const FolhaCaso &c : casos)
        confereFolha(c);
}

// Santander's sheet shown is captioned with the form of entry; its tax sheets without a bar code say so.
TEST(HabilitaCamposModalidade, SantanderSheetCaptionIsTheFormOfEntry)
{
    const struct
    {
        const char *codigo;
        const char *descricao;
        const char *folha;
        const char *legenda;
    } casos[] = {
        {"01", "Crédito em Conta Corrente", "TabCreditoCCSantander", "Crédito em Conta Corrente"},
        {"17", "Tributo - GPS (Guia da Previdência Social)", "TabTributoSantander",
         "Tributos e Impostos SEM código de barras - Tributo - GPS (Guia da Previdência Social)"},
        {"26", "Tributo - LICENCIAMENTO SP, RS e MG", "TabIpvaSantander", "Tributos e Impostos SEM código de barras - Tributo - LICENCIAMENTO SP, RS e MG"},
        {"31", "Liquidação de Títulos outros Bancos", "TabDupBancariaSantander", "Liquidação de Títulos outros Bancos"},
    };
    for (const auto &c : casos) {
        EntradaModalidade e;
        e.banco = 33;
        e.modalidade = QString::fromLatin1(c.codigo);
        e.descricao = QString::fromUtf8(c.descricao);
        const EstadoModalidade r = HabilitaCamposModalidade(e);
        EXPECT_EQ(r.pagina, QString::fromLatin1(c.folha)) << c.codigo;
        EXPECT_EQ(r.texto.value(QString::fromLatin1(c.folha)), QString::fromUtf8(c.legenda)) << c.codigo;
    }
    // A form the page does not know shows no sheet and captions none.
    EntradaModalidade e;
    e.banco = 33;
    e.modalidade = QStringLiteral("99");
    e.descricao = QStringLiteral("Outra");
    for (const QString &nome : HabilitaCamposModalidade(e).texto.keys())
        EXPECT_FALSE(nome.startsWith(QLatin1String("Tab"))) << nome.toStdString();
}

// The database-list banks' page set-up runs the supplier bank's exit of the sheet shown (the account's for a bank
// above 0, the collection's for any bank given) and lays the bills-and-taxes sheet out again.
TEST(HabilitaCamposModalidade, DatabaseListBanksRunTheSheetsBankExits)
{
    const struct
    {
        int banco;
        const char *codigo;
        int fornecedor;
        const char *saidas;
        bool layout;
    } casos[] = {
        {41, "01", 341, "edtBanrisulBancoFornecedor", false},
        {41, "01", 0, "", false},
        {41, "31", 341, "edtBanrisulBancoFornecedorTT", false},
        {41, "11", 341, "", true},
        {41, "16", 341, "", false},
        {422, "DOC", 341, "edtSafraBancoFornecedor", false},
        {422, "COB", 341, "edtSafraBancoFornecedorTT", false},
        {422, "COB", 0, "", false},
        {637, "03", 341, "edtSofisaBancoFornecedor", false},
        {637, "30", 341, "edtSofisaBancoFornecedorTT", false},
        {637, "11", 0, "", true},
        {637, "45", 341, "", false},
        {756, "41", 341, "DBEdit156", false},
        {756, "31", 341, "DBEdtCodBancoFornSicoob", false},
        {756, "11", 341, "", true},
        {756, "99", 341, "", false},
    };
    for (const auto &c : casos) {
        EntradaModalidade e;
        e.banco = c.banco;
        e.modalidade = QString::fromLatin1(c.codigo);
        e.bancoFornecedor = c.fornecedor;
        e.editando = true;
        const EstadoModalidade r = HabilitaCamposModalidade(e);
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.banco).arg(QString::fromLatin1(c.codigo)).arg(c.fornecedor).toStdString());
        EXPECT_EQ(r.saidas.join(QLatin1Char(' ')), QString::fromLatin1(c.saidas));
        EXPECT_EQ(r.layoutContaTributo, c.layout);
    }
}

} // namespace
