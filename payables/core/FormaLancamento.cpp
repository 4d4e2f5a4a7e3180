/*
 * Works out, from the paying bank and the form of entry, what the payment dialog shows, enables
 * and writes, and holds the checks, look-up statements and supplier updates that go with it.
 * HabilitaCamposModalidade, DefineFormaLancamentoBB and EscolheFormaLancamento touch neither
 * screen nor row: they collect their decisions in an EstadoModalidade, and AplicaGravacoes later
 * carries its column values to the row. DefaultsFavorecido asks which panels are visible, so it
 * has to run once the visibility of the chosen form is in place. The remaining functions read or
 * update the database through the connection they are given, and a database error is not caught
 * here.
 */
#include "payables/core/FormaLancamento.h"
#include "payables/core/FormaLancamentoInternal.h"

#include "globals/U_Strings.h"
#include "payables/core/CodigoBarras.h"
#include "payables/core/ModalidadeTitulo.h"
#include "payables/core/TipoCodBar.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"

#include <QSet>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace korva::payables {

namespace {

using namespace internal;

using Lista = QList<FormaLancamento>;

// The order of the pairs is kept, and callers may rely on a position in the list. Captions are
// read as UTF-8 because they carry accents; the codes are plain digits.
Lista lista(std::initializer_list<std::pair<const char *, const char *>> itens)
{
    Lista l;
    for (const auto &[descricao, codigo] : itens)
        l.append({QString::fromUtf8(descricao), QString::fromLatin1(codigo)});
    return l;
}

// A plain text search of the code in a list text ("01, 03, 41" holds "41", and also "1"); an empty code
// belongs to no list.
bool noGrupo(const QString &codigo, const char *grupo)
{
    // The empty test has to come first: a Qt text contains the empty text, so without it a row
    // with no form of entry would match the first group tested and get that group's sheet.
    return !codigo.isEmpty() && QString::fromLatin1(grupo).contains(codigo);
}

// The panels of `todos` whose suffix-less name is in `visiveis` are shown, the others hidden.
void paineis(EstadoModalidade &e, const char *sufixo, std::initializer_list<const char *> todos, std::initializer_list<const char *> visiveis)
{
    for (const char *p : todos) {
        bool v = false;
        for (const char *q : visiveis)
            v = v || qstrcmp(p, q) == 0;
        e.visivel[QStringLiteral("pnl") + QString::fromLatin1(p) + QString::fromLatin1(sufixo)] = v;
    }
}

// The radio items of `grupo` enabled exactly for the codes of their row.
void itens(EstadoModalidade &e, const char *grupo, const QString &codigo, std::initializer_list<std::initializer_list<const char *>> regras)
{
    // The position of a row is the number of the radio item, so the third row rules the key ending
    // in .2. Inserting or moving a row shifts the rules of the items after it. Each item gets an
    // entry, true or false, and an item whose row lacks the code is disabled.
    int i = 0;
    for (const auto &codigos : regras)
        e.habilitado[QString::fromLatin1(grupo) + QLatin1Char('.') + QString::number(i++)] = em(codigo, codigos);
}

// DefaultsFavorecido ties the first panel to the favoured party's name and the second to its
// document. A code that hides one of them therefore also decides that the matching columns of a
// new row are emptied there.
void favorecido(EstadoModalidade &e, const char *fav, const char *dados, bool vFav, bool vDados)
{
    mostra(e, fav, vFav);
    mostra(e, dados, vDados);
}

// The chain of branches picks the sheet by group of codes. The statements after the chain run
// whatever the code, including one that matched no branch, so that a control switched off for one
// code is switched on again for the next.
void bancoDoBrasil(EstadoModalidade &e, const EntradaModalidade &in)
{
    const QString &m = in.modalidade;
    const auto folhas = {"TabCreditoCCBB", "TabDupBancariaBB", "TabTributoBB"};
    const auto todos = {"FGTS", "DataExercicio", "ParcelaTributo", "ReceitaTributo", "ValorOutrasEntidades", "IeTributo", "DividaAtivaTributo", "TipoServicoTributo"};
    const auto fav = [&](bool f, bool d) { favorecido(e, "pnlFavorecidoBB", "pnlDadosFavorecidoBB", f, d); };
    if (em(m, {"01", "02", "03", "04", "05", "10"})) {
        folha(e, folhas, "TabCreditoCCBB");
        fav(true, true);
    } else if (em(m, {"30", "31"})) {
        folha(e, folhas, "TabDupBancariaBB");
        fav(true, true);
        e.grade = true;
    } else if (m == QLatin1String("11")) {
        folha(e, folhas, "TabDupBancariaBB");
        // Code 11 serves two cases. With the FGTS mark the tax sheet is shown next to the title
        // sheet with the FGTS panel alone; without it the tax sheet and the listed panels are
        // hidden and the purpose is written as 98.
        const bool fgts = in.pagamentoFgts == 1;
        mostra(e, "TabTributoBB", fgts);
        fav(true, false);
        paineis(e, "BB", todos, fgts ? std::initializer_list<const char *>{"FGTS"} : std::initializer_list<const char *>{});
        if (!fgts)
            grava(e, "FINALIDADE_DOC", QStringLiteral("98"));
        e.grade = true;
    } else if (em(m, {"16", "17", "18", "21", "22", "23", "24"})) {
        folha(e, folhas, "TabTributoBB");
        fav(false, false);
        if (m == QLatin1String("16") || m == QLatin1String("17"))
            paineis(e, "BB", todos, {"DataExercicio", "ValorOutrasEntidades"});
        else if (m == QLatin1String("18"))
            paineis(e, "BB", todos, {"DataExercicio", "ReceitaTributo", "ValorOutrasEntidades"});
        else if (m == QLatin1String("21"))
            paineis(e, "BB", todos, {"DataExercicio", "IeTributo"});
        else
            paineis(e, "BB", todos, {"DataExercicio", "ParcelaTributo", "ValorOutrasEntidades", "IeTributo", "DividaAtivaTributo"});
        // The caption tells the user how many digits to type and in which order: code 16 asks for
        // a full date, 21 for month and year with an instalment number, and the other codes of
        // this branch for month and year.
        e.texto[QStringLiteral("lblExercicioBB")] = m == QLatin1String("16")   ? s("Exercício (DDMMAAAA)")
                                                   : m == QLatin1String("21") ? s("Exercício (MMAAAA) / N° Parcela")
                                                                              : s("Exercício (MMAAAA)");
    }
    habilita(e, "dbeCodBancoForn", m != QLatin1String("10"));
    // Codes 02 and 10 are the administrative credit and the order held at the branch, which are
    // paid without the supplier's account. DefineFormaLancamentoBB empties the account number and
    // its digit for both, so the edits are locked here to match.
    for (const char *c : {"dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"})
        habilita(e, c, !em(m, {"02", "10"}));
    habilita(e, "rgTipoServicoBB.0", m != QLatin1String("05"));
    habilita(e, "rgTipoServicoDupBB", !em(m, {"30", "31"}));
    mostra(e, "pnlTipoServPagBB", m != QLatin1String("04"));
    mostra(e, "ckPagFGTSBB", m == QLatin1String("11"));
}

void santander(EstadoModalidade &e, const EntradaModalidade &in)
{
    const QString &m = in.modalidade;
    // This value stands for no sheet chosen yet. The caption step further down compares e.pagina
    // with it to tell whether one of the branches picked a sheet, so it has to be set before them.
    e.pagina = QStringLiteral("TabSantander");
    const auto folhas = {"TabCreditoCCSantander", "TabDupBancariaSantander", "TabTributoSantander", "TabIpvaSantander",
                         "TabContasTributosComCodigoBarrasSantander"};
    const auto fav = [&](bool v) { favorecido(e, "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander", v, v); };
    const auto todos = {"FGTS", "DataExercicio", "ParcelaTributo", "ReceitaTributo", "ValorOutrasEntidades", "IeTributo", "DividaAtivaTributo",
                        "TipoServicoTributo", "TipoConta", "CamaraCompensacao", "TipoServico"};
    // The codes that set this flag are 01, 03, 05, 10 and 20, the same five for which
    // EscolheFormaLancamento gives no warning about the title's observation. The two lists have to
    // be changed together, or the panel and the warning would contradict each other.
    bool observacao = false;
    if (em(m, {"01", "05", "10", "20"})) {
        folha(e, folhas, "TabCreditoCCSantander");
        fav(true);
        paineis(e, "Santander", {"FGTS", "TipoConta", "CamaraCompensacao", "TipoServico"}, {"TipoServico"});
        observacao = true;
    } else if (m == QLatin1String("03")) {
        folha(e, folhas, "TabCreditoCCSantander");
        fav(true);
        paineis(e, "Santander", {"FGTS", "TipoConta", "CamaraCompensacao", "TipoServico"}, {"TipoConta", "CamaraCompensacao", "TipoServico"});
        observacao = true;
    } else if (m == QLatin1String("35")) {
        folha(e, folhas, "TabCreditoCCSantander");
        fav(true);
        paineis(e, "Santander", {"TipoConta", "CamaraCompensacao", "TipoServico"}, {"TipoServico"});
    } else if (m == QLatin1String("11")) {
        folha(e, folhas, "TabContasTributosComCodigoBarrasSantander");
        fav(true);
        habilita(e, "edtCodBarraSantanderCtaTriComCodigoBarra", true);
        grava(e, "FINALIDADE_DOC", QStringLiteral("98"));
        e.grade = true;
    } else if (em(m, {"16", "17", "18", "22", "23", "24"})) {
        folha(e, folhas, "TabTributoSantander");
        fav(false);
        const auto tributo = {"FGTS", "DataExercicio", "ParcelaTributo", "ReceitaTributo", "ValorOutrasEntidades", "IeTributo", "DividaAtivaTributo", "TipoServicoTributo"};
        // The panels are chosen per tax: 16 and 17 share one set, 18 adds the revenue panel to it,
        // and the other codes of the branch replace the amount of other entities by instalment,
        // state registration and active debt.
        if (em(m, {"16", "17"}))
            paineis(e, "Santander", tributo, {"DataExercicio", "ValorOutrasEntidades", "TipoServicoTributo"});
        else if (m == QLatin1String("18"))
            paineis(e, "Santander", tributo, {"DataExercicio", "ReceitaTributo", "ValorOutrasEntidades", "TipoServicoTributo"});
        else
            paineis(e, "Santander", tributo, {"DataExercicio", "ParcelaTributo", "IeTributo", "DividaAtivaTributo", "TipoServicoTributo"});
        e.texto[QStringLiteral("lblExercicioSantander")] = em(m, {"16", "18"}) ? s("Exercício (\"DDMMAAAA\")") : s("Exercício (\"MMAAAA\")");
        // The reference is asked for with 16 and locked with 17. For the other taxes of this
        // branch no entry is written, so the state of the two controls is left as it is.
        if (em(m, {"16", "17"})) {
            habilita(e, "lblReferenciaTributoSantander", m == QLatin1String("16"));
            habilita(e, "dbeReferenciaTributoSantander", m == QLatin1String("16"));
        }
    } else if (em(m, {"25", "26", "27"})) {
        folha(e, folhas, "TabIpvaSantander");
        fav(false);
    } else if (em(m, {"30", "31"})) {
        folha(e, folhas, "TabDupBancariaSantander");
        fav(true);
        e.grade = true;
    }
    Q_UNUSED(todos);
    // The sheet shown is captioned with the form of entry; the sheets of taxes without a bar code say so.
    if (e.pagina.startsWith(QLatin1String("Tab")) && e.pagina != QLatin1String("TabSantander"))
        e.texto[e.pagina] = e.pagina == QLatin1String("TabTributoSantander") || e.pagina == QLatin1String("TabIpvaSantander")
                                ? s("Tributos e Impostos SEM código de barras - ") + in.descricao
                                : in.descricao;
    // The supplier's bank is open for typing when the credit may go to another bank and the title
    // has no separate favoured party. With a favoured party DefaultsFavorecido copies the bank
    // from the title on a new row, and typing over it would part it from the copied branch and
    // account.
    const bool banco = m != QLatin1String("01") && in.codigoFavorecido == 0;
    habilita(e, "dbeCodBancoFornSantander", banco);
    habilita(e, "psqBancoSantander1", banco);
    mostra(e, "pnlObservacao", observacao);
}

// The tax panels of the Bradesco "CNAB 240" and Itaú sheets.
void tributosBradescoItau(EstadoModalidade &e, const QString &m, const char *sufixo, const char *codigoPagamento, const char *rotulo)
{
    // The callers reach this with 16, 17, 18 or 22. Code 18, for example, shows the exercise,
    // revenue, other entities and service type panels, hides the rest and asks for the exercise as
    // DDMMAAAA. The payment code panel and the caption label are passed by their full names
    // because the one used with the Itau suffix is plain pnlCodigoPagamento, which a suffix rule
    // could not produce.
    const auto v = [&](std::initializer_list<const char *> codigos) { return em(m, codigos); };
    const auto p = [&](const char *nome, bool visivel) {
        e.visivel[QStringLiteral("pnl") + QString::fromLatin1(nome) + QString::fromLatin1(sufixo)] = visivel;
    };
    p("DataExercicio", v({"16", "17", "18", "22"}));
    p("ParcelaTributo", v({"22"}));
    p("ReceitaTributo", v({"18"}));
    p("ValorOutrasEntidades", v({"16", "17", "18"}));
    p("IeTributo", v({"22"}));
    p("DividaAtivaTributo", v({"22"}));
    p("Honorario", v({"22"}));
    e.visivel[QString::fromLatin1(codigoPagamento)] = v({"16"});
    p("TipoServicoTributo", v({"16", "17", "18", "22"}));
    p("NumReferencia", v({"16"}));
    e.texto[QString::fromLatin1(rotulo)] = v({"16", "18"}) ? s("Exercício (DDMMAAAA)") : s("Exercício (MMAAAA)");
}

void bradescoCnab240(EstadoModalidade &e, const EntradaModalidade &in)
{
    const QString &m = in.modalidade;
    const auto folhas = {"TabCreditoCCBradesco", "TabDupBancariaBradesco", "TabTributoBradesco", "TabIpvaBradeco",
                         "TabContasTributosComCodigoBarras", "TabPix"};
    const auto fav = [&](bool f, bool d) { favorecido(e, "pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco", f, d); };
    // The groups are tested in turn and a code belongs to one of them. A code in none, such as 99
    // or 50 of this bank's list, picks no sheet here, but the account edits and radio items after
    // the chain are still set for it.
    if (em(m, {"01", "02", "03", "04", "05", "10", "41", "43"})) {
        folha(e, folhas, "TabCreditoCCBradesco");
        fav(true, true);
    } else if (em(m, {"19", "30", "31"})) {
        folha(e, folhas, "TabDupBancariaBradesco");
        fav(true, true);
        e.grade = true;
    } else if (m == QLatin1String("11")) {
        folha(e, folhas, "TabContasTributosComCodigoBarras");
        fav(true, true);
        habilita(e, "edtCodBarraBradescoCtaTriComCodigoBarra", true);
    } else if (em(m, {"16", "17", "18", "22"})) {
        folha(e, folhas, "TabTributoBradesco");
        fav(true, false);
        tributosBradescoItau(e, m, "Bradesco", "pnlCodigoPagamentoBradesco", "lblExercicioBradesco");
    } else if (em(m, {"25", "27"})) {
        folha(e, folhas, "TabIpvaBradeco");
        fav(true, false);
    } else if (em(m, {"45", "47"})) {
        folha(e, folhas, "TabPix");
        // The two PIX codes differ in what identifies the receiver: 45 takes a key and its type,
        // 47 the text of a QR code. The inputs of the other way are locked, and
        // EscolheFormaLancamento empties their columns when the form is chosen.
        const bool chave = m == QLatin1String("45");
        habilita(e, "cxDBRG_tipo_chave_pix", chave);
        habilita(e, "DBM_chave_pix", chave);
        habilita(e, "DBM_pix_qrcode", !chave);
        grava(e, "COMP_TIPO_SERVICO", QStringLiteral("01"));
    }
    for (const char *c : {"dbAgFornBradesco", "dbDigAgFornBradesco", "dbCcFornBradesco", "dbDigCcFornBradesco", "lblAgFornBradesco",
                          "lblDigAgFornBradesco", "lblContaFornBradesco", "lblDigContaFornBradesco"})
        habilita(e, c, !em(m, {"02", "10"}));
    // Worked through for code 30: the first group enables items 2 and 8, and the second group
    // items 0 and 1. For code 19 it is item 3 of the first group and item 2 of the second. A code
    // in none of the rows, such as 45, disables both groups.
    itens(e, "rgTipoServicoBradesco", m,
          {{"01", "02", "03", "05", "10", "41"},
           {"01", "02", "03", "10", "41"},
           {"01", "02", "03", "05", "10", "30", "31", "41", "43"},
           {"16", "17", "18", "19", "21", "22", "25", "27"},
           {"01", "02", "03", "04", "10", "41"},
           {"01", "02", "03", "05", "10", "41"},
           {"01", "02", "03", "10", "41"},
           {"01", "02", "03", "10", "41"},
           {"01", "02", "03", "05", "06", "10", "30", "31", "41", "43"}});
    itens(e, "rgTipoServicoDupBradesco", m, {{"30", "31"}, {"13", "30", "31"}, {"19", "28"}});
}

void bradescoPagfor(EstadoModalidade &e, const EntradaModalidade &in)
{
    const QString &m = in.modalidade;
    const auto folhas = {"TabSheet_cc", "TabSheet_doc", "TabSheet_terceiro", "TabSheet_ChequeOp", "TabDDA"};
    // A null caption leaves the sheet's text alone, which the cheque sheet uses. Several codes
    // share one sheet, such as 03, 07 and 08, so the caption has to be written each time or it
    // would still name the code chosen before.
    const auto pagina = [&](const char *f, const char *legenda) {
        folha(e, folhas, f);
        if (legenda)
            e.texto[QString::fromLatin1(f)] = s(legenda);
        mostra(e, "PageControl2", true);
    };
    if (m == QLatin1String("01")) {
        folha(e, folhas, "TabSheet_cc");
        e.texto[QStringLiteral("TabSheet_cc")] = s("Crédito em Conta Corrente");
        // The document type is proposed for a new row alone. On a stored row this function also
        // runs when the page is laid out, and writing there would replace what the user saved.
        if (in.novo)
            grava(e, "TIPO_DOCUMENTO", QStringLiteral("05"));
    } else if (m == QLatin1String("02"))
        pagina("TabSheet_ChequeOp", nullptr);
    else if (m == QLatin1String("03"))
        pagina("TabSheet_doc", "DOC - Documento de Ordem de Crédito");
    else if (m == QLatin1String("05"))
        pagina("TabSheet_cc", "Crédito em Conta Corrente Real Time");
    else if (m == QLatin1String("07")) {
        pagina("TabSheet_doc", "TED CIP");
        // C is one of the two letters this column takes; DefaultSaidaCampo falls back to the same
        // one, and TipoDocTedBradesco switches the radio groups by it.
        if (in.novo)
            grava(e, "CAMPO_LIVRE", QStringLiteral("C"));
    } else if (m == QLatin1String("08"))
        pagina("TabSheet_doc", "TED STR");
    else if (m == QLatin1String("31")) {
        // The third party sheet is shown through plain visibility entries and not through folha,
        // so this branch gives no caption and writes nothing for TabDDA.
        for (const char *f : {"TabSheet_cc", "TabSheet_doc", "TabSheet_ChequeOp"})
            mostra(e, f, false);
        mostra(e, "TabSheet_terceiro", true);
        mostra(e, "PageControl2", true);
    } else if (m == QLatin1String("30")) {
        pagina("TabDDA", "Rastreamento de Titulos (DDA)");
        // The panel appears when the supplier's bank is known and is not the paying bank itself:
        // 341 shows it, while 237 and 0 hide it.
        mostra(e, "Panel14", in.bancoFornecedor != 0 && in.bancoFornecedor != 237);
    }
}

void itau(EstadoModalidade &e, const EntradaModalidade &in)
{
    const QString &m = in.modalidade;
    const auto folhas = {"TabCreditoCCItau", "TabDupBancariaItau", "TabTributoItau", "TabIpvaItau", "tbPIX"};
    const auto fav = [&](bool f, bool d) { favorecido(e, "pnlFavorecidoItau", "pnlDadosFavorecidoItau", f, d); };
    if (em(m, {"01", "02", "03", "05", "06", "07", "10", "41", "43", "60"})) {
        folha(e, folhas, "TabCreditoCCItau");
        fav(true, true);
    } else if (em(m, {"13", "19", "28", "30", "31"})) {
        folha(e, folhas, "TabDupBancariaItau");
        fav(true, true);
        // Of the five codes on this sheet just 30 and 31 show the payer's panel. The entry is
        // written for 13, 19 and 28 as well, so that the panel closes when the user moves from a
        // title to one of them.
        mostra(e, "pnlPagadorItau", em(m, {"30", "31"}));
        e.grade = true;
    } else if (em(m, {"16", "17", "18", "22"})) {
        folha(e, folhas, "TabTributoItau");
        fav(true, false);
        tributosBradescoItau(e, m, "Itau", "pnlCodigoPagamento", "lblExercicioItau");
    } else if (em(m, {"25", "27"})) {
        folha(e, folhas, "TabIpvaItau");
        fav(true, false);
    } else if (em(m, {"45", "47"})) {
        // The PIX sheet joins whatever credit sheet was shown; the active sheet stays.
        for (const char *f : {"TabDupBancariaItau", "TabTributoItau", "TabIpvaItau"})
            mostra(e, f, false);
        mostra(e, "tbPIX", true);
        const bool chave = m == QLatin1String("45");
        habilita(e, "cxTipoChave", chave);
        habilita(e, "memoChave", chave);
        habilita(e, "memoQRCode", !chave);
        // The purpose is written without asking whether the row is new, so each run with a PIX
        // code sets it to 20 again. EscolheFormaLancamento writes the same value for these codes.
        grava(e, "FINALIDADE_DOC", QStringLiteral("20"));
    }
    for (const char *c : {"dbAgFornItau", "dbDigAgFornItau", "dbCcFornItau", "dbDigCcFornItau", "lblAgFornItau", "lblDigAgFornItau",
                          "lblContaFornItau", "lblDigContaFornItau"})
        habilita(e, c, !em(m, {"02", "10"}));
    // Worked through for code 60: item 4 is the single one enabled in the first group, and the
    // second group is disabled as a whole. Code 13 enables items 2 and 8 of the first group and
    // items 0 and 1 of the second.
    itens(e, "rgTipoServicoItau", m,
          {{"01", "02", "03", "05", "10", "41"},
           {"01", "02", "03", "10", "41"},
           {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"},
           {"16", "17", "18", "19", "21", "22", "25", "27", "28", "29"},
           {"01", "02", "03", "10", "41", "60"},
           {"01", "02", "03", "05", "10", "41"},
           {"01", "02", "03", "10", "41"},
           {"01", "02", "03", "10", "41"},
           {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"}});
    itens(e, "rgTipoServicoDupItau", m, {{"13", "30", "31"}, {"13", "30", "31"}, {"19", "28"}});
}

void real(EstadoModalidade &e, const EntradaModalidade &in)
{
    const QString &m = in.modalidade;
    const auto folhas = {"TabCreditoCCReal", "TabDupBancariaReal", "TabTributoReal", "TabIpvaReal"};
    const auto fav = [&](bool f, bool d) { favorecido(e, "pnlFavorecidoReal", "pnlDadosFavorecidoReal", f, d); };
    // Full control names are listed because pnlDataExercicio carries no bank suffix, so paineis,
    // which builds names from a stem and a suffix, cannot be used. The helper below does the same
    // job: the panels named in its argument are shown and the others of this list hidden.
    const auto todos = {"pnlFGTSReal", "pnlDataExercicio", "pnlParcelaTributoReal", "pnlReceitaTributoReal", "pnlValorOutrasEntidadesReal",
                        "pnlIeTributoReal", "pnlDividaAtivaTributoReal", "pnlTipoServicoTributoReal"};
    const auto tributos = [&](std::initializer_list<const char *> visiveis) {
        for (const char *p : todos) {
            bool v = false;
            for (const char *q : visiveis)
                v = v || qstrcmp(p, q) == 0;
            mostra(e, p, v);
        }
    };
    if (em(m, {"01", "02", "03", "10"})) {
        folha(e, folhas, "TabCreditoCCReal");
        fav(true, true);
        mostra(e, "pnlDataExercicio", false);
        mostra(e, "pnlFGTSReal", false);
    } else if (em(m, {"20", "41", "43"})) {
        folha(e, folhas, "TabCreditoCCReal");
        fav(true, true);
    } else if (m == QLatin1String("11")) {
        folha(e, folhas, "TabDupBancariaReal");
        const bool fgts = in.pagamentoFgts == 1;
        // With the FGTS mark the tax sheet is opened beside the title sheet and shows the FGTS
        // panel alone. Without it the eight tax panels are closed and the purpose becomes 98. The
        // document panel of the favoured party is hidden in both cases.
        mostra(e, "TabTributoReal", fgts);
        fav(true, false);
        if (fgts)
            tributos({"pnlFGTSReal"});
        else {
            tributos({});
            grava(e, "FINALIDADE_DOC", QStringLiteral("98"));
        }
        e.grade = true;
    } else if (em(m, {"16", "17", "18", "19", "22", "23", "24"})) {
        folha(e, folhas, "TabTributoReal");
        fav(false, false);
        if (em(m, {"16", "17"}))
            tributos({"pnlDataExercicio", "pnlValorOutrasEntidadesReal", "pnlTipoServicoTributoReal"});
        else if (m == QLatin1String("18"))
            tributos({"pnlDataExercicio", "pnlReceitaTributoReal", "pnlValorOutrasEntidadesReal", "pnlTipoServicoTributoReal"});
        else if (m == QLatin1String("19"))
            tributos({"pnlTipoServicoTributoReal"});
        else
            tributos({"pnlDataExercicio", "pnlParcelaTributoReal", "pnlIeTributoReal", "pnlDividaAtivaTributoReal", "pnlTipoServicoTributoReal"});
        // Code 19 shows no exercise panel, so its caption is left untouched. Codes 16 and 18 ask
        // for a full date and the others for month and year.
        if (m != QLatin1String("19"))
            e.texto[QStringLiteral("lblExercicio")] = em(m, {"16", "18"}) ? s("Exercício (\"DDMMAAAA\")") : s("Exercício (\"MMAAAA\")");
        if (em(m, {"16", "17"})) {
            habilita(e, "lblReferenciaTributo", m == QLatin1String("16"));
            habilita(e, "dbeReferenciaTributo", m == QLatin1String("16"));
        }
    } else if (em(m, {"25", "26", "27"})) {
        folha(e, folhas, "TabIpvaReal");
        fav(false, false);
    } else if (em(m, {"30", "31"})) {
        folha(e, folhas, "TabDupBancariaReal");
        fav(true, true);
        e.grade = true;
    }
    // Code 27 hides the instalment because EscolheFormaLancamento writes
    // NUMERO_PARCELA_NOTIFICACAO for it. Writing the entry for the other codes too brings the
    // panel back after 27.
    mostra(e, "pnlParcelaIpvaReal", m != QLatin1String("27"));
    // Code 01 is the credit inside the paying bank, for which EscolheFormaLancamento writes 356 as
    // the supplier's bank. The edit and its search button are locked so that the value cannot be
    // changed to another bank.
    habilita(e, "dbeCodBancoFornReal", m != QLatin1String("01"));
    habilita(e, "psqBancoReal1", m != QLatin1String("01"));
    habilita(e, "dbCcFornReal", !em(m, {"02", "10"}));
    habilita(e, "dbDigCcFornReal", !em(m, {"02", "10"}));
    habilita(e, "rgTipoServicoDupReal", !em(m, {"30", "31"}));
    mostra(e, "ckPagFGTSReal", m == QLatin1String("11"));
}

void unibanco(EstadoModalidade &e, const EntradaModalidade &in)
{
    // At this bank 05, 06 and 07 are taxes, while 05 is a savings account credit in most other
    // lists here. A form of entry has no meaning without its bank, so tests on the code must not
    // be moved into a part shared by the banks.
    const QString &m = in.modalidade;
    const auto folhas = {"TabCreditoCCUnb", "TabDupBancariaUnb", "TabTributoUnb"};
    const auto fav = [&](bool f, bool d) { favorecido(e, "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb", f, d); };
    const auto todos = {"FGTS", "DataExercicio", "ParcelaTributo", "ReceitaTributo", "ValorOutrasEntidades", "IeTributo", "DividaAtivaTributo",
                        "TipoServicoTributo", "TipoDocumentoTrib"};
    if (em(m, {"01", "02", "03", "04"})) {
        folha(e, folhas, "TabCreditoCCUnb");
        fav(true, true);
    } else if (em(m, {"30", "31"})) {
        folha(e, folhas, "TabDupBancariaUnb");
        fav(true, true);
        e.grade = true;
    } else if (em(m, {"05", "06", "07"})) {
        folha(e, folhas, "TabTributoUnb");
        fav(true, false);
        if (m == QLatin1String("05"))
            paineis(e, "Unb", todos, {"DataExercicio", "ReceitaTributo", "ValorOutrasEntidades", "TipoServicoTributo"});
        else if (m == QLatin1String("06"))
            paineis(e, "Unb", todos, {"DataExercicio", "ValorOutrasEntidades", "TipoServicoTributo"});
        else
            paineis(e, "Unb", todos, {"DataExercicio", "ValorOutrasEntidades", "TipoServicoTributo", "TipoDocumentoTrib"});
        // This bank takes the year first. Code 07 asks for year and month, six digits, and the two
        // other taxes for year, month and day, eight digits.
        e.texto[QStringLiteral("lblExercicioUnb")] = m == QLatin1String("07") ? s("Exercício (AAAAMM)") : s("Exercício (AAAAMMDD)");
        habilita(e, "lblReferenciaTributoUnb", m != QLatin1String("05"));
        habilita(e, "dbeReferenciaTributoUnb", m != QLatin1String("05"));
    }
    // These entries stand outside the branches so that leaving a tax code also closes the revenue
    // panel and the payment code search. For 05, 06 and 07 the first one repeats what paineis has
    // just written, with the same result.
    mostra(e, "pnlReceitaTributoUnb", m == QLatin1String("05"));
    mostra(e, "psqCodPagGPSUnb", m == QLatin1String("07"));
    habilita(e, "rgCamaraCompensacaoUnb.2", m == QLatin1String("01"));
    // The six service types fall in two halves: items 0 to 3 belong to the account credits 01 and
    // 02, items 4 and 5 to the payment order 04. With no code chosen yet the second half is open
    // too, so a blank form enables items 4 and 5.
    for (int i = 0; i < 4; ++i)
        e.habilitado[QStringLiteral("rgTipoServicoUnb.%1").arg(i)] = em(m, {"01", "02"});
    for (int i = 4; i < 6; ++i)
        e.habilitado[QStringLiteral("rgTipoServicoUnb.%1").arg(i)] = m.isEmpty() || m == QLatin1String("04");
}

void citibank(EstadoModalidade &e, const EntradaModalidade &in)
{
    const QString &m = in.modalidade;
    const auto folhas = {"TabCreditoCCCtb", "TabDupBancariaCtb"};
    // The codes of this bank have three digits. They are compared whole, so 71 without the leading
    // zero would match no branch and leave the sheets unset.
    if (em(m, {"071", "072", "073", "083"})) {
        folha(e, folhas, "TabCreditoCCCtb");
        favorecido(e, "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb", true, true);
    } else if (m == QLatin1String("081")) {
        folha(e, folhas, "TabDupBancariaCtb");
        favorecido(e, "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb", true, true);
        e.grade = true;
    }
    // The branch is needed for the administrative cheque alone. EscolheFormaLancamento clears
    // CODIGO_FILIAL for the four other codes of this bank, in step with the panel being hidden for
    // them.
    mostra(e, "pnlFilialCCCtb", m == QLatin1String("073"));
}

// The tax sheet of Banrisul, Sofisa and Sicoob.
void folhaTributo(EstadoModalidade &e, const QString &m, const char *favorecidoPainel, const char *rotulo, const char *edit, const char *sufixo)
{
    // The reference and the payment code controls belong to code 16, and for the other taxes they
    // are hidden. The names are built from a stem and the bank's suffix, so lblReferenciaTributo
    // with Sofisa gives lblReferenciaTributoSofisa; a bank added here needs controls named by that
    // pattern.
    const bool referencia = m == QLatin1String("16");
    for (const char *c : {"lblReferenciaTributo", "edtReferenciaTributo", "lblCodPagamentoInss", "edtCodPagamentoInss", "btnCodPagamentoInss",
                          "lblDescricaoPagamentoInss"})
        e.visivel[QString::fromLatin1(c) + QString::fromLatin1(sufixo)] = referencia;
    // The PaginaLista constructor has shown this panel. A tax pays no favoured party, so it is
    // hidden again, which works because the callers build the PaginaLista before they call this
    // function.
    mostra(e, favorecidoPainel, false);
    const bool diaMesAno = noGrupo(m, "16, 18");
    e.texto[QString::fromLatin1(rotulo)] = diaMesAno ? s("Exercício (DDMMAAAA)") : s("Exercício (MMAAAA)");
    // The length follows the mask in the caption, eight characters for DDMMAAAA and six for
    // MMAAAA, so code 17 gets 6. It travels in the text map under the edit's name with .maxLength
    // added, and whoever applies the map has to tell such keys from captions.
    e.texto[QString::fromLatin1(edit) + QStringLiteral(".maxLength")] = QString::number(diaMesAno ? 8 : 6);
}

// A database-list bank's page: its sheets and sheet control hidden and its favoured-party panel shown
// first; a group's sheet then made the active one, with the sheet control.
struct PaginaLista
{
    // The state is held by reference, so a PaginaLista must not outlive the EstadoModalidade it
    // was built on. In the bank functions it is a local object and ends with the call.
    EstadoModalidade &e;
    std::vector<const char *> folhas; // a copy: the braced list given to the constructor ends with its statement
    const char *controle;

    // Closing the sheets in the constructor gives a defined page for a code that belongs to no
    // group: the sheets and the sheet control stay hidden and the favoured party's panel alone is
    // left. The functions that use this struct therefore need no final else branch.
    PaginaLista(EstadoModalidade &estado, std::initializer_list<const char *> f, const char *c, const char *favorecido) : e(estado), folhas(f), controle(c)
    {
        for (const char *nome : folhas)
            mostra(e, nome, false);
        mostra(e, controle, false);
        mostra(e, favorecido, true);
    }
    void ativa(const char *nome)
    {
        // The loop writes an entry for each sheet, so after the call one is visible and the others
        // hidden. A name that is not in the list given to the constructor would hide them all and
        // still become the active page.
        for (const char *f : folhas)
            mostra(e, f, qstrcmp(f, nome) == 0);
        e.pagina = QString::fromLatin1(nome);
        mostra(e, controle, true);
    }
};

void banrisul(EstadoModalidade &e, const EntradaModalidade &in)
{
    const QString &m = in.modalidade;
    PaginaLista pagina(e, {"tabBanrisulContaCorrente", "tabBanrisulTT", "tabBanrisulContasTributosComCodigoBarras", "tabBanrisulTributo"},
                       "pgcBanrisulTipoDocumentos", "PnlBanrisulFavorecido");
    // These nulls are written ahead of the branches on purpose. Entries for the same column are
    // applied in order, so a value a branch writes later replaces the null, while a code that
    // writes none leaves a new row without a clearing code left over from the form chosen before.
    if (in.novo) {
        grava(e, "CODIGO_COMPENSACAO", QVariant());
        grava(e, "TIPO_CHAVE", QVariant());
    }
    const auto ativa = [&](const char *f) { pagina.ativa(f); };
    if (noGrupo(m, "01, 03, 05, 10, 41, 43, 45")) {
        ativa("tabBanrisulContaCorrente");
        // The credit, transfer and PIX codes share one sheet here, so the PIX controls are
        // switched by the code. The account edits stay enabled for PIX as well.
        const bool pix = m == QLatin1String("45");
        for (const char *c : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix", "edt_Banrisul_chave_pix"})
            habilita(e, c, pix);
        for (const char *c : {"edtBanrisulBancoFornecedor", "edtBanrisulAgencia", "edtBanrisulDigitoAgencia", "edtBanrisulConta",
                              "edtBanrisulDigitoConta", "btnBanrisulBancoFornecedor"})
            habilita(e, c, true);
        // Of the codes on this sheet 01 and 10 leave the clearing group to the user. For the
        // others the value follows from the code: while the row is being edited, 03 and 05 give
        // 700, 41 and 43 give 018, and 45 gives 009, the value VerificaPixBanrisul accepts with
        // PIX alone.
        habilita(e, "rgpBanrisulCamaraCompensacao", !noGrupo(m, "03, 05, 41, 43, 45"));
        if (in.editando && noGrupo(m, "01, 03, 05, 41, 43")) {
            if (noGrupo(m, "03, 05"))
                grava(e, "CODIGO_COMPENSACAO", QStringLiteral("700"));
            else if (noGrupo(m, "41, 43"))
                grava(e, "CODIGO_COMPENSACAO", QStringLiteral("018"));
        }
        if (pix && in.editando)
            grava(e, "CODIGO_COMPENSACAO", QStringLiteral("009"));
        if (in.bancoFornecedor > 0)
            e.saidas << QStringLiteral("edtBanrisulBancoFornecedor");
    } else if (noGrupo(m, "20, 30, 31")) {
        ativa("tabBanrisulTT");
        e.grade = true;
        if (in.bancoFornecedor != 0)
            e.saidas << QStringLiteral("edtBanrisulBancoFornecedorTT");
    } else if (m == QLatin1String("11")) {
        ativa("tabBanrisulContasTributosComCodigoBarras");
        e.layoutContaTributo = true;
    } else if (noGrupo(m, "16, 17, 18")) {
        ativa("tabBanrisulTributo");
        folhaTributo(e, m, "PnlBanrisulFavorecido", "LblExercicioBanrisul", "edtExercicioBanrisul", "Banrisul");
    }
}

void safra(EstadoModalidade &e, const EntradaModalidade &in)
{
    const QString &m = in.modalidade;
    PaginaLista pagina(e, {"tabSafraContaCorrente", "tabSafraTitulo"}, "pgcSafraTipoDocumentos", "PnlSafraFavorecido");
    if (in.novo) {
        grava(e, "CODIGO_COMPENSACAO", QVariant());
        grava(e, "TIPO_CHAVE", QVariant());
    }
    // The forms of this bank are letters. The group test is a text search, so the lists must be
    // written so that no code lies inside a code of another group: CAB and COB do not occur in
    // this one.
    if (noGrupo(m, "CC, DOC, TED, CHQ")) {
        pagina.ativa("tabSafraContaCorrente");
        const bool cheque = m == QLatin1String("CHQ");
        mostra(e, "pnlSafraCamaraCompensacao", !cheque);
        e.texto[QStringLiteral("tabSafraContaCorrente")] = cheque ? s("Cheque Administrativo") : s("DOC / TED / Crédito em Conta");
        if (!cheque) {
            // The clearing value follows from the form, 01 for DOC, 02 for TED and 03 for the
            // account credit CC, and the group is locked so that the two cannot differ. A cheque
            // has no clearing: its panel is hidden and the column keeps what it had.
            grava(e, "CODIGO_COMPENSACAO", m == QLatin1String("DOC") ? QStringLiteral("01") : m == QLatin1String("TED") ? QStringLiteral("02") : QStringLiteral("03"));
            habilita(e, "rgpSafraCamaraCompensacao", false);
        }
        for (const char *c : {"edtSafraBancoFornecedor", "edtSafraAgencia", "edtSafraDigitoAgencia", "edtSafraConta", "edtSafraDigitoConta",
                              "btnSafraBancoFornecedor"})
            habilita(e, c, true);
        if (in.bancoFornecedor > 0)
            e.saidas << QStringLiteral("edtSafraBancoFornecedor");
        // On the account sheet both columns have one fixed value and are overwritten on each run.
        // The collection sheet below treats the same values as proposals and keeps what the row
        // already holds.
        grava(e, "TIPO_DOCUMENTO", QStringLiteral("OUT"));
        grava(e, "INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"));
    } else if (noGrupo(m, "CAB, COB")) {
        pagina.ativa("tabSafraTitulo");
        e.texto[QStringLiteral("tabSafraTitulo")] = s("Liquidação de cobrança");
        e.grade = true;
        if (in.bancoFornecedor != 0)
            e.saidas << QStringLiteral("edtSafraBancoFornecedorTT");
        // The collection's document type and occurrence: "Outros" and "Inclusão" when none is chosen.
        if (in.tipoDocumento.trimmed().isEmpty())
            grava(e, "TIPO_DOCUMENTO", QStringLiteral("OUT"));
        if (in.indicativoForma.trimmed().isEmpty())
            grava(e, "INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"));
    }
}

// The account sheet of Sofisa and Sicoob: the clearing group and its value by the code.
void contaSofisaSicoob(EstadoModalidade &e, const EntradaModalidade &in, const char *grupo, const char *docTed)
{
    // The list in docTed names the transfers whose clearing value follows from the code. For them
    // the group is locked, and on a stored row under edit 03 writes 700 and the others 018; a new
    // row gets no value at this point. For codes outside the list the group is open and the column
    // is cleared. The group is enabled first so that one locked by an earlier code opens again.
    const QString &m = in.modalidade;
    habilita(e, grupo, true);
    if (noGrupo(m, docTed)) {
        habilita(e, grupo, false);
        if (in.editando && !in.novo)
            grava(e, "CODIGO_COMPENSACAO", m == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
    } else
        grava(e, "CODIGO_COMPENSACAO", QVariant());
}

void sofisa(EstadoModalidade &e, const EntradaModalidade &in)
{
    const QString &m = in.modalidade;
    PaginaLista pagina(e, {"tabSofisaContaCorrente", "tabSofisaTT", "tabSofisaContasTributosComCodigoBarras", "tabSofisaTributo", "tabSofisaPIX"},
                       "pgcSofisaTipoDocumentos", "pnlSofisaFavorecido");
    const auto ativa = [&](const char *f) { pagina.ativa(f); };
    // The groups are tested in order, and a code that occurs in an earlier list does not reach a
    // later one. PIX has a sheet of its own at this bank, so 45 and 47 must stay out of this list.
    if (noGrupo(m, "01, 03, 04, 05, 41, 43, 44, 50, 70")) {
        ativa("tabSofisaContaCorrente");
        contaSofisaSicoob(e, in, "rgpSofisaCamaraCompensacao", "03, 41, 43, 44");
        if (in.bancoFornecedor > 0)
            e.saidas << QStringLiteral("edtSofisaBancoFornecedor");
    } else if (noGrupo(m, "30, 31")) {
        ativa("tabSofisaTT");
        e.grade = true;
        if (in.bancoFornecedor != 0)
            e.saidas << QStringLiteral("edtSofisaBancoFornecedorTT");
    } else if (m == QLatin1String("11")) {
        ativa("tabSofisaContasTributosComCodigoBarras");
        e.layoutContaTributo = true;
    } else if (noGrupo(m, "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27")) {
        ativa("tabSofisaTributo");
        folhaTributo(e, m, "pnlSofisaFavorecido", "LblExercicioSofisa", "edtExercicioSofisa", "Sofisa");
    } else if (noGrupo(m, "45, 47")) {
        ativa("tabSofisaPIX");
        // A key with its type is entered for 45 and the QR code text for 47. Both write the
        // purpose 01, on new and stored rows alike.
        const bool chave = m == QLatin1String("45");
        habilita(e, "ckb_Sofisa_tipo_chave_pix", chave);
        habilita(e, "edt_Sofisa_chave_pix", chave);
        habilita(e, "edt_sofisa_pix_qrcode", m == QLatin1String("47"));
        grava(e, "FINALIDADE_DOC", QStringLiteral("01"));
    }
}

void sicoob(EstadoModalidade &e, const EntradaModalidade &in)
{
    const QString &m = in.modalidade;
    // The flow is that of sofisa without a PIX sheet and with 16 to 18 as the taxes. A PIX code
    // falls through the branches and leaves the page closed, as the PaginaLista constructor set
    // it.
    PaginaLista pagina(e, {"TbSCreditoCCSicoob", "TbSDupBancariaSicoob", "TbSContasTributosComCodigoBarrasSicoob", "TbSTributoSicoob"}, "PgCSicoob",
                       "PnlFavorecidoCPF_CNPJSicoob");
    const auto ativa = [&](const char *f) { pagina.ativa(f); };
    if (noGrupo(m, "01, 03, 05, 41, 43")) {
        ativa("TbSCreditoCCSicoob");
        contaSofisaSicoob(e, in, "cxDBRadioGroup28", "03, 41, 43");
        if (in.bancoFornecedor > 0)
            e.saidas << QStringLiteral("DBEdit156");
    } else if (noGrupo(m, "30, 31")) {
        ativa("TbSDupBancariaSicoob");
        e.grade = true;
        if (in.bancoFornecedor != 0)
            e.saidas << QStringLiteral("DBEdtCodBancoFornSicoob");
    } else if (m == QLatin1String("11")) {
        ativa("TbSContasTributosComCodigoBarrasSicoob");
        e.layoutContaTributo = true;
    } else if (noGrupo(m, "16, 17, 18")) {
        ativa("TbSTributoSicoob");
        folhaTributo(e, m, "PnlFavorecidoCPF_CNPJSicoob", "LblExercicioSicoob", "DBEditExercicioSicoob", "Sicoob");
    }
}

bool vazio(const korva::dataset::DataSet &d, const char *coluna)
{
    // Null and zero-length text both count as empty, since a column can come back either way. The
    // text is not trimmed, so a value made of blanks counts as filled and is not replaced by a
    // default.
    const QVariant v = d.FieldByName(QString::fromLatin1(coluna)).Value();
    return v.isNull() || v.toString().isEmpty();
}

QVariant valor(const korva::dataset::DataSet &d, const char *coluna)
{
    return d.FieldByName(QString::fromLatin1(coluna)).Value();
}

void define(korva::dataset::DataSet &d, const char *coluna, const QVariant &v)
{
    d.FieldByName(QString::fromLatin1(coluna)).SetValue(v);
}

} // namespace

// The lists are built on the first call and live until the program ends, so the returned reference
// may be kept. Banks 41, 422, 637 and 756 have no constant list and get the empty one:
// BancoComListas names the same four, and their forms are read with the statement of
// SQLListaBanco. A caller has to be ready for an empty list, which an unknown bank gets too.
const QList<FormaLancamento> &FormasLancamento(int banco, bool cnab240)
{
    // DefineFormaLancamentoBB addresses this list by position and not by code: positions 0 to 5
    // have rules of their own and 11, the DARF Simples with code 18, has extra values. Entries may
    // be added at the end, but inserting or sorting would attach those rules to other forms.
    static const Lista bb = lista({{"Crédito em Conta Corrente", "01"}, {"Crédito Administrativo", "02"}, {"DOC/TED - Documento de Crédito", "03"},
                                   {"Cartão Salário", "04"}, {"Crédito em Conta Poupança", "05"}, {"OP à disposição", "10"},
                                   {"Liquidação de Títulos do próprio Banco", "30"}, {"Pagamento de Títulos de outros Bancos", "31"},
                                   {"Pagamento de Contas e Tributos com Código de Barras", "11"}, {"Tributo - DARF Normal", "16"},
                                   {"Tributo - GPS (Guia da Previdência Social)", "17"}, {"Tributo - DARF Simples", "18"}, {"Tributo - DARJ", "21"},
                                   {"Tributo - GARE-SP ICMS", "22"}, {"Tributo - GARE-SP DR", "23"}, {"Tributo - GARE-SP ITCMD", "24"}});
    static const Lista real = lista({{"Crédito em Conta Corrente", "01"}, {"Cheque Pagamento / Administrativo", "02"}, {"DOC / TED", "03"},
                                     {"Recibo (OP à Disposição)", "10"}, {"Pagamento de Contas e Tributos com Código de Barras", "11"},
                                     {"Tributo - DARF Normal", "16"}, {"Tributo - GPS (Guia da Previdência Social)", "17"}, {"Tributo - DARF Simples", "18"},
                                     {"Pagamento com Autenticação", "20"}, {"Tributo - GARE SP ICMS", "22"}, {"Tributo - GARE SP DR", "23"},
                                     {"Tributo - GARE SP ITCMD", "24"}, {"Tributo - IPVA SP", "25"}, {"Tributo - Licenciamento SP", "26"},
                                     {"Tributo - DPVAT SP", "27"}, {"Liquidação de Títulos do Próprio Banco", "30"},
                                     {"Pagamento de Títulos de Outros Bancos", "31"}, {"TED - Outra Titularidade", "41"}, {"TED - Mesma Titularidade", "43"}});
    static const Lista unibanco = lista({{"Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "01"}, {"Crédito em Conta Corrente do Unibanco", "02"},
                                         {"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", "03"},
                                         {"Ordem Pagamento/Cheque Administrativo", "04"}, {"Liquidação de Títulos do Próprio Banco", "30"},
                                         {"Pagamento de Títulos de Outros Bancos", "31"}, {"Tributo - DARF Simples", "05"}, {"Tributo - DARF Normal", "06"},
                                         {"Tributo - GPS (Guia da Previdência Social)", "07"}});
    static const Lista citibank = lista({{"DOC COMPE", "071"}, {"Transf. de fundos de uma conta Citibank para outra conta Citibank", "072"},
                                         {"Cheque administrativo", "073"}, {"Pagamento de título bancário (Ficha de Compensação)", "081"}, {"TED (novo)", "083"}});
    static const Lista itau = lista({{"CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01"}, {"CHEQUE PAGAMENTO/ADMINISTRATIVO", "02"}, {"DOC \"C\"", "03"},
                                     {"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05"}, {"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06"},
                                     {"DOC \"D\"", "07"}, {"ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10"}, {"PAGAMENTO DE CONCESSIONÁRIAS", "13"},
                                     {"DARF NORMAL", "16"}, {"GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17"}, {"DARF SIMPLES", "18"}, {"IPTU", "19"},
                                     {"GARE - SP ICMS", "22"}, {"IPVA", "25"}, {"DPVAT", "27"}, {"GR-PR - COM CÓDIGO DE BARRAS", "28"},
                                     {"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30"}, {"PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31"},
                                     {"TED - OUTRO TITULAR", "41"}, {"TED - MESMO TITULAR", "43"}, {"CARTÃO SALÁRIO", "60"}, {"PIX TRANSFERÊNCIA", "45"},
                                     {"PIX QR-CODE", "47"}});
    static const Lista santander = lista({{"Crédito em Conta Corrente", "01"}, {"Transferências para outros bancos (DOC, TED CIP e TED STR)", "03"},
                                          {"Crédito em Conta Poupança", "05"}, {"Ordem de Pagamento/Recibo", "10"},
                                          {"Pagamento de Contas e Tributos com Código de Barras", "11"}, {"Tributo - DARF Normal", "16"},
                                          {"Tributo - GPS (Guia da Previdência Social)", "17"}, {"Tributo - DARF Simples", "18"}, {"Caixa \"Autenticação\"", "20"},
                                          {"Tributo - GARE SP ICMS", "22"}, {"Tributo - GARE SP DR", "23"}, {"Tributo - GARE SP ITCMD", "24"},
                                          {"Tributo - IPVA SP, RS e MG", "25"}, {"Tributo - LICENCIAMENTO SP, RS e MG", "26"},
                                          {"Tributo - DPVAT SP, RS e MG", "27"}, {"Liquidação de Títulos do Próprio Banco", "30"},
                                          {"Liquidação de Títulos outros Bancos", "31"}, {"Ordem de Crédito por Teleprocessamento - OCT", "35"}});
    // The "CNAB 240" list is shown sorted; its captions keep the tab (or blank and tab) they end in.
    static const Lista bradesco = lista({{"Cadastro de favorecidos \t", "99"}, {"Cartão Salário\t", "04"}, {"Cheque Pagamento / Administrativo\t", "02"},
                                         {"Crédito em Conta Corrente\t", "01"}, {"Crédito em Conta Poupança\t", "05"}, {"Débito em Conta Corrente\t", "50"},
                                         {"Depósito Judicial em Conta Corrente\t", "71"}, {"Depósito Judicial em Poupança\t", "72"}, {"DOC/TED\t", "03"},
                                         {"Extrato de Conta Corrente\t", "40"}, {"Extrato de Conta Investimento\t", "73"},
                                         {"Extrato para Gestão de Caixa\t", "70"}, {"Liquidação de Títulos do Próprio Banco", "30"},
                                         {"OP à Disposição\t", "10"}, {"Pagamento com Autenticação\t", "20"},
                                         {"Pagamento de Contas e Tributos com Código de Barras\t", "11"}, {"Pagamento de Títulos de Outros Bancos", "31"},
                                         {"Pix QR-CODE", "47"}, {"Pix Transferência", "45"}, {"TED - Mesma Titularidade \t", "43"},
                                         {"TED - Outra Titularidade \t", "41"}, {"TED para Transferência de Conta Investimento\t", "44"},
                                         {"Tributo - DARF Normal\t", "16"}, {"Tributo - DARF Simples\t", "18"}, {"Tributo - DARJ\t", "21"},
                                         {"Tributo - DPVAT\t", "27"}, {"Tributo - GARE-SP DR\t", "23"}, {"Tributo - GARE-SP ICMS\t", "22"},
                                         {"Tributo - GARE-SP ITCMD\t", "24"}, {"Tributo - GPS (Guia da Previdência Social)\t", "17"},
                                         {"Tributo - IPTU - Prefeituras\t", "19"}, {"Tributo - IPVA\t", "25"}, {"Tributo - Licenciamento\t", "26"}});
    static const Lista pagfor = lista({{"Crédito Conta Corrente", "01"}, {"Cheque OP - Ordem Pagamento", "02"}, {"DOC - Documento Ordem de Crédito", "03"},
                                       {"Crédito Conta Corrente Real Time", "05"}, {"TED CIP", "07"}, {"TED STR", "08"},
                                       {"Título de Terceiro (Boleto Bancário)", "31"}, {"Rastreamento de Titulo (DDA)", "30"}});
    // The last entry is empty: choosing it does nothing.
    static const Lista hsbc = lista({{"Crédito Conta Corrente", "01"}, {"Crédito Administrativo", "02"}, {"DOC - Documento de Crédito", "03"},
                                     {"Crédito em Conta Poupança", "05"}, {"Emissão de Cheque Salário", "07"}, {"Arrecadação de Tributos Federais", "34"},
                                     {"Liquidação de Títulos em Carteira de Cobrança no HSBC", "30"},
                                     {"Liquidação de Títulos em Carteira em outros Bancos", "31"}, {"", ""}});
    // A static empty list is needed because the function returns a reference; a temporary would be
    // gone when the caller reads it.
    static const Lista nenhuma;
    switch (banco) {
    case 1: return bb;
    case 33: return santander;
    // Bank 237 is the one bank whose list depends on the layout. The same code can mean different
    // things in the two: 30 is the settlement of a title in one and the tracing of titles in the
    // other.
    case 237: return cnab240 ? bradesco : pagfor;
    case 399: return hsbc;
    case 341: return itau;
    case 356: return real;
    case 409: return unibanco;
    case 745: return citibank;
    default: return nenhuma;
    }
}

QVariant EstadoModalidade::gravado(const QString &coluna) const
{
    // The whole list is walked, so the last entry for the column wins, as it does in
    // AplicaGravacoes. The result tells three cases apart: an invalid QVariant when the column is
    // not written, a valid but null text when it is written as null, and otherwise the value. Test
    // isValid to learn whether the column is written, since isNull is true in the first two cases.
    QVariant v;
    bool achou = false;
    for (const auto &[c, valor] : grava)
        if (c == coluna) {
            v = valor;
            achou = true;
        }
    return achou ? (v.isValid() ? v : QVariant(QMetaType(QMetaType::QString))) : QVariant();
}

EstadoModalidade HabilitaCamposModalidade(const EntradaModalidade &in)
{
    // The PIX sheet and the observation panel are hidden before the bank's rules run, so that they
    // close when the user leaves a form that showed them. The rules may write the same keys again.
    // A bank without a case here, such as 399, gets just these two entries.
    EstadoModalidade e;
    mostra(e, "TabPix", false);
    mostra(e, "pnlObservacao", false);
    switch (in.banco) {
    case 1: bancoDoBrasil(e, in); break;
    case 33: santander(e, in); break;
    case 41: banrisul(e, in); break;
    case 237:
        if (in.cnab240)
            bradescoCnab240(e, in);
        else
            bradescoPagfor(e, in);
        break;
    case 341: itau(e, in); break;
    case 356: real(e, in); break;
    case 409: unibanco(e, in); break;
    case 422: safra(e, in); break;
    case 637: sofisa(e, in); break;
    case 745: citibank(e, in); break;
    case 756: sicoob(e, in); break;
    default: break;
    }
    return e;
}

// The argument is a position in the list of bank 1, not a code. Later entries override earlier
// ones: a new row at position 9 gets the purpose 20 first and then 98, and 98 is what stays.
EstadoModalidade DefineFormaLancamentoBB(int indice, bool novo)
{
    EstadoModalidade e;
    // These entries come before the range test, so a position outside 0 to 15, such as -1 for no
    // selection, still clears the INSS payment parameter and gives a new row its proposals. It
    // writes no form of entry.
    grava(e, "CODIGO_PARAMETRO_PAG_INSS", QVariant());
    grava(e, "ID_PARAMETRO_PAGAMENTO_INSS", QVariant());
    if (novo) {
        grava(e, "TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
        grava(e, "FINALIDADE_DOC", QStringLiteral("20"));
    }
    const QList<FormaLancamento> &formas = FormasLancamento(1, false);
    if (indice < 0 || indice >= formas.size())
        return e;
    grava(e, "MODALIDADE_PAGAMENTO", formas[indice].codigo);
    const auto semContribuinte = [&] {
        grava(e, "TIPO_CONTRIBUINTE", QVariant());
        grava(e, "ID_CONTRIBUINTE", QVariant());
    };
    switch (indice) {
    case 0:
        // An account credit is made inside the paying bank, so the supplier's bank is set to 1 on
        // new and stored rows alike.
        grava(e, "CODIGO_BANCO_FORNECEDOR", 1);
        semContribuinte();
        break;
    case 1:
        // An empty QString makes a valid variant, which AplicaGravacoes hands to SetValue, whereas
        // the QVariant() used for the contributor columns is invalid and leads to Clear. Keep the
        // two forms apart when adding entries.
        grava(e, "CONTA_CORRENTE_FORNECEDOR", QString());
        grava(e, "DIGITO_CONTA_FORNECEDOR", QString());
        semContribuinte();
        break;
    case 2: semContribuinte(); break;
    case 3:
        grava(e, "FINALIDADE_DOC", QStringLiteral("30"));
        semContribuinte();
        break;
    case 4:
        if (novo)
            grava(e, "FINALIDADE_DOC", QStringLiteral("20"));
        break;
    case 5:
        for (const char *c : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                              "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
            grava(e, c, QVariant());
        break;
    default:
        // Positions 6 to 15, the titles, bar code payments and taxes, get proposals on a new row
        // alone, so a stored purpose survives. The contributor is not cleared for them. Position
        // 11 adds the revenue code 6106 and a gross revenue of 0.
        if (novo) {
            grava(e, "FINALIDADE_DOC", QStringLiteral("98"));
            if (indice == 11) {
                grava(e, "CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
                grava(e, "VALOR_RECEITA_BRUTA_ACUMULADA", 0);
            }
        }
        break;
    }
    return e;
}

EscolhaFormaLancamento EscolheFormaLancamento(int banco, bool cnab240, const QString &m, bool novo, int pagamentoFgts, bool observacaoPagfor)
{
    EscolhaFormaLancamento r;
    // The reference makes the helpers below write straight into the result, and returning r
    // carries their entries along. General proposals are written before the rules of a single
    // code, because a later entry for a column replaces an earlier one. The order of the calls in
    // each case is therefore part of the rule.
    EstadoModalidade &e = r.estado;
    // Bank 237 without the CNAB 240 layout returns an empty result, without even the form of
    // entry; what it proposes for new rows is written by bradescoPagfor. Bank 1 has no case below
    // either, since its choice goes through DefineFormaLancamentoBB.
    if (banco == 237 && !cnab240)
        return r;
    const auto limpa = [&](std::initializer_list<const char *> colunas) {
        for (const char *c : colunas)
            grava(e, c, QVariant());
    };
    const auto esvazia = [&](std::initializer_list<const char *> colunas) {
        for (const char *c : colunas)
            grava(e, c, QString());
    };
    const auto inss = [&] { limpa({"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"}); };
    const auto contribuinte = [&] { limpa({"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}); };
    const auto agenciaConta = [&] { limpa({"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"}); };
    const auto contaFornecedor = [&] {
        limpa({"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO"});
        agenciaConta();
    };
    const auto pessoaContribuinteFinalidade = [&](const char *finalidade) {
        // On a stored row nothing is proposed, so that choosing a form again does not overwrite
        // the person type, contributor and purpose saved before.
        if (!novo)
            return;
        grava(e, "TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
        grava(e, "TIPO_CONTRIBUINTE", 2);
        grava(e, "FINALIDADE_DOC", QString::fromLatin1(finalidade));
    };
    const auto finalidadeNova = [&](const char *finalidade) {
        if (novo)
            grava(e, "FINALIDADE_DOC", QString::fromLatin1(finalidade));
    };
    // The PIX entries of Itaú and Bradesco: the sheet, the supplier's key or the QR code's own data.
    const auto pix = [&](const char *folhaPix) {
        // Both ways drop the supplier's bank, branch and account, because PIX finds the receiver
        // by key or by QR code. With 45 the QR code is cleared and the result asks for the
        // supplier's key; with 47 the key and its type are cleared. A row thus does not keep the
        // data of both ways.
        if (m == QLatin1String("45")) {
            r.chaveFornecedor = true;
            contaFornecedor();
            limpa({"PIX_QRCODE"});
        } else {
            contaFornecedor();
            limpa({"TIPO_CHAVE", "CHAVE_PIX"});
        }
        e.pagina = QString::fromLatin1(folhaPix);
    };
    const auto codigo = [&] { grava(e, "MODALIDADE_PAGAMENTO", m); };

    switch (banco) {
    case 356:
        inss();
        pessoaContribuinteFinalidade("20");
        codigo();
        // With 01 and 10 the money stays at the paying bank, so its own number is written as the
        // supplier's bank. With 02 and 10 there is no account to credit, and the account number
        // and digit are emptied.
        if (em(m, {"01", "10"}))
            grava(e, "CODIGO_BANCO_FORNECEDOR", 356);
        if (em(m, {"02", "10"}))
            esvazia({"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"});
        if (em(m, {"01", "02", "03", "10", "31", "41", "43"}))
            contribuinte();
        // For code 11 a new row gets the purpose 98, or 22 when the payment is marked as FGTS. The
        // taxes from 16 to 25 also propose 22 for a new row alone, while 26 and 27 write 22, and
        // 30 and 31 write 98, on stored rows too.
        if (m == QLatin1String("11"))
            finalidadeNova(pagamentoFgts == 0 ? "98" : "22");
        else if (em(m, {"16", "17", "18", "22", "23", "24", "25"}))
            finalidadeNova("22");
        else if (em(m, {"26", "27"}))
            grava(e, "FINALIDADE_DOC", QStringLiteral("22"));
        else if (em(m, {"30", "31"}))
            grava(e, "FINALIDADE_DOC", QStringLiteral("98"));
        if (m == QLatin1String("18") && novo) {
            grava(e, "CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
            grava(e, "VALOR_RECEITA_BRUTA_ACUMULADA", 0);
        }
        if (m == QLatin1String("27"))
            grava(e, "NUMERO_PARCELA_NOTIFICACAO", QStringLiteral("5"));
        // The taxes and the authenticated payment pay no favoured party.
        if (em(m, {"16", "17", "18", "20", "22", "23", "24", "25", "26", "27"}))
            esvazia({"RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO"});
        break;
    case 409:
        inss();
        // A new row with code 02 ends up with person type F, clearing 5, purpose 2, supplier's
        // bank 409 and no contributor. On a stored row the same choice changes the INSS parameter,
        // the form, the contributor and the bank, and leaves the person type, clearing and purpose
        // alone.
        if (novo) {
            grava(e, "TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
            grava(e, "CODIGO_COMPENSACAO", QStringLiteral("5"));
        }
        codigo();
        if (em(m, {"01", "02", "03", "04", "30", "31"}))
            contribuinte();
        if (em(m, {"01", "02"}))
            finalidadeNova("2");
        if (m == QLatin1String("02") && novo)
            grava(e, "CODIGO_COMPENSACAO", QStringLiteral("5"));
        if (m == QLatin1String("03"))
            esvazia({"FINALIDADE_DOC"});
        if (em(m, {"02", "03", "04"}))
            grava(e, "CODIGO_BANCO_FORNECEDOR", 409);
        if (m == QLatin1String("04"))
            finalidadeNova("7");
        if (m == QLatin1String("31"))
            grava(e, "FINALIDADE_DOC", QStringLiteral("9"));
        // The three taxes of this bank set contributor type 1 and purpose 6 whether the row is new
        // or not. The contributor's other column is not touched, unlike the payment codes above,
        // which clear both.
        if (em(m, {"05", "06", "07"})) {
            grava(e, "TIPO_CONTRIBUINTE", 1);
            grava(e, "FINALIDADE_DOC", QStringLiteral("6"));
        }
        if (m == QLatin1String("05") && novo)
            grava(e, "CODIGO_RECEITA_TRIBUTO", QStringLiteral("6106"));
        break;
    case 745:
        inss();
        // Purpose and clearing are cleared for each form of this bank, so values chosen under
        // another bank do not stay in the row.
        limpa({"FINALIDADE_DOC", "CODIGO_COMPENSACAO"});
        if (novo)
            grava(e, "TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
        codigo();
        if (em(m, {"071", "072", "081", "083"}))
            limpa({"CODIGO_FILIAL"});
        break;
    case 341:
        pessoaContribuinteFinalidade("20");
        codigo();
        if (em(m, {"02", "10"}))
            agenciaConta();
        if (em(m, {"45", "47"})) {
            pix("tbPIX");
            grava(e, "FINALIDADE_DOC", QStringLiteral("20")); // "Fornecedores"
        }
        // The INSS payment parameter goes with code 16 alone. Keeping it there lets the user
        // choose 16 again on a stored row without losing the payment code.
        if (m != QLatin1String("16"))
            inss();
        // The PIX branch of itau writes no entry for the account credit sheet, so the sheet is
        // closed here. For a credit code HabilitaCamposModalidade names it as the sheet to show.
        mostra(e, "TabCreditoCCItau", false);
        break;
    case 33:
        inss();
        // Code 01 is a credit inside bank 33 itself, so no supplier's bank is proposed for it. It
        // asks for the check of the supplier's account instead, through contaSantander, and writes
        // the clearing 000.
        r.propostaBancoFornecedor = m != QLatin1String("01");
        finalidadeNova("20");
        codigo();
        if (m == QLatin1String("01")) {
            grava(e, "CODIGO_COMPENSACAO", QStringLiteral("000"));
            r.contaSantander = true;
        } else if (m == QLatin1String("03")) {
            grava(e, "CODIGO_COMPENSACAO", QStringLiteral("700"));
        } else if (m == QLatin1String("10")) {
            agenciaConta();
        }
        if (m != QLatin1String("16"))
            inss();
        // The observation is sent with 01, 03, 05, 10 and 20 alone. Choosing 30, for example,
        // still goes through, and the result just carries the warning text for the caller to show.
        if (observacaoPagfor && !em(m, {"01", "03", "05", "10", "20"}))
            r.aviso = s("Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada não permite o envio.\nPor Favor verificar.");
        break;
    case 237:
        pessoaContribuinteFinalidade("01");
        codigo();
        if (m == QLatin1String("02"))
            agenciaConta();
        if (em(m, {"45", "47"}))
            pix("TabPix");
        if (m != QLatin1String("16"))
            inss();
        break;
    default: break;
    }
    return r;
}

bool ExigeContaSantander(const QVariant &bancoFornecedor)
{
    // The number is compared, not the text, so 33, 033 and 33 with blanks around it are accepted.
    // A null, an empty text or one that is no number gives true, which means the account is
    // missing.
    bool numero = false;
    const int banco = bancoFornecedor.toString().trimmed().toInt(&numero);
    return !numero || banco != 33;
}

QString MensagemContaSantander()
{
    return s("Atenção !\n\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o pagamento!!");
}

QString TituloContaSantander()
{
    return s(".:: Somente Transferência Bancária ::.");
}

void AplicaGravacoes(const EstadoModalidade &estado, korva::dataset::DataSet &linha)
{
    // The entries are applied in order, so the last one for a column is what the row keeps. A
    // column the dataset lacks is skipped without an error, which lets one set of rules serve rows
    // with different columns. An invalid variant clears the field, and a valid one, an empty text
    // included, is set as a value.
    for (const auto &[coluna, v] : estado.grava) {
        korva::dataset::Field *f = linha.FindField(coluna);
        if (!f)
            continue;
        if (v.isValid())
            f->SetValue(v);
        else
            f->Clear();
    }
    // The forms of entry propose a natural person for a new row; a favoured party already known by a CNPJ stays
    // a company.
    if (std::any_of(estado.grava.begin(), estado.grava.end(), [](const auto &g) { return g.first == QLatin1String("TIPO_PESSOA_FAVORECIDO"); }))
        AjustaTipoPessoaFavorecido(linha);
}

void DefaultsFavorecido(korva::dataset::DataSet &linha, const korva::dataset::DataSet &titulo, const EntradaModalidade &e,
                        const std::function<bool(const QString &)> &visivel, const std::function<QVariantMap()> &empresaLocal)
{
    // The function fills gaps first, from the supplier, the local company or the separate favoured
    // party, and then empties what the page does not show. Both parts ask visivel, so with the
    // panels still in the state of the previous form it would fill and empty the wrong columns.
    const auto algum = [&](std::initializer_list<const char *> nomes) {
        for (const char *n : nomes)
            if (visivel(QString::fromLatin1(n)))
                return true;
        return false;
    };
    // The supplier's name is a default for a new row with no name yet, and a name already typed is
    // kept. It takes one visible panel or sheet of the list; which of them shows does not matter.
    if (e.novo && vazio(linha, "RAZAO_SOCIAL_FAVORECIDO")
        && algum({"pnlFavorecidoBradesco", "pnlFavorecidoBB", "pnlFavorecidoReal", "pnlFavorecidoSantander", "pnlFavorecidoUnb", "pnlFavorecidoCtb",
                  "TabBradesco", "TabBradescoCNAB240", "TabHSBC", "PnlFavorecidoSicoob"}))
        define(linha, "RAZAO_SOCIAL_FAVORECIDO", valor(titulo, "RAZAO_SOCIAL_FORNECEDOR"));
    const bool itau = visivel(QStringLiteral("pnlFavorecidoItau"));
    // This part also runs for stored rows, but it fills empty columns alone. The local company is
    // asked for just while this panel is visible, and empresaLocal may be an empty function. Name,
    // person type and document of the payer are set together under one test, so they come from the
    // same company.
    if (itau) {
        if (vazio(linha, "RAZAO_SOCIAL_SACADOR"))
            define(linha, "RAZAO_SOCIAL_SACADOR", valor(linha, "RAZAO_SOCIAL_FAVORECIDO"));
        const QVariantMap empresa = empresaLocal ? empresaLocal() : QVariantMap();
        if (!empresa.isEmpty() && vazio(linha, "RAZAO_SOCIAL_PAGADOR")) {
            define(linha, "RAZAO_SOCIAL_PAGADOR", empresa.value(QStringLiteral("RAZAO_SOCIAL")));
            define(linha, "TIPO_PESSOA_PAGADOR", empresa.value(QStringLiteral("TIPO_PESSOA")));
            define(linha, "CNPJ_CPF_PAGADOR", empresa.value(QStringLiteral("CGC")));
        }
    }
    if (e.novo && vazio(linha, "CNPJ_CPF_FAVORECIDO")
        && algum({"TabHSBC", "TabBradesco", "pnlDadosFavorecidoBB", "pnlDadosFavorecidoReal", "pnlDadosFavorecidoUnb", "pnlDadosFavorecidoCtb",
                  "pnlFavorecidoSantander", "pnlFavorecidoBradesco", "PnlFavorecidoSicoob"})) {
        define(linha, "TIPO_PESSOA_FAVORECIDO", valor(titulo, "TIPO_PESSOA_FORNECEDOR"));
        define(linha, "CNPJ_CPF_FAVORECIDO", valor(titulo, "CGC_FORNECEDOR"));
    }
    // The drawer's document is copied after the favoured party's document has had its chance of a
    // default, so a value filled in just above is picked up too.
    if (itau && vazio(linha, "CNPJ_CPF_SACADOR")) {
        define(linha, "TIPO_PESSOA_SACADOR", valor(linha, "TIPO_PESSOA_FAVORECIDO"));
        define(linha, "CNPJ_CPF_SACADOR", valor(linha, "CNPJ_CPF_FAVORECIDO"));
    }
    // A title with a separate favoured party pays that party and not the supplier. Name, document,
    // bank, branch and account are therefore overwritten as a set, including the supplier's data
    // the steps above may just have put in.
    if (e.novo && e.codigoFavorecido != 0) {
        define(linha, "TIPO_PESSOA_FAVORECIDO", valor(titulo, "TIPO_PESSOA_FORNECEDOR"));
        define(linha, "CNPJ_CPF_FAVORECIDO", valor(titulo, "CGC_FAVORECIDO"));
        define(linha, "CODIGO_BANCO_FORNECEDOR", valor(titulo, "CODIGO_BANCO_FAVORECIDO_CCE"));
        define(linha, "CODIGO_AGENCIA_FORNECEDOR", valor(titulo, "AGENCIA_FAVORECIDO_CCE"));
        define(linha, "CONTA_CORRENTE_FORNECEDOR", valor(titulo, "CONTA_FAVORECIDO_CCE"));
        define(linha, "DIGITO_AGENCIA_FORNECEDOR", valor(titulo, "DIGITO_AGENCIA_CCE"));
        define(linha, "DIGITO_CONTA_FORNECEDOR", valor(titulo, "DIGITO_CONTA_FAVORECIDO_CCE"));
        define(linha, "RAZAO_SOCIAL_FAVORECIDO", valor(titulo, "RAZAO_FAVORECIDO"));
    }
    if (!e.novo)
        return;
    // This has to follow the last write of the document and person type, because the type is
    // settled by what the row holds at that point. Stored rows have left the function by now and
    // keep their type.
    AjustaTipoPessoaFavorecido(linha);
    // The name and the document are emptied when the paying bank's page does not show them.
    const char *nome = nullptr;
    const char *documento = nullptr;
    switch (e.banco) {
    case 1: nome = "pnlFavorecidoBB"; documento = "pnlDadosFavorecidoBB"; break;
    case 33: nome = "pnlFavorecidoSantander"; documento = "pnlDadosFavorecidoSantander"; break;
    case 41: nome = documento = "PnlBanrisulFavorecido"; break;
    case 237: nome = documento = e.cnab240 ? "pnlDadosFavorecidoBradesco" : "TabBradesco"; break;
    case 341: nome = "pnlFavorecidoItau"; documento = "pnlDadosFavorecidoItau"; break;
    case 356: nome = "pnlFavorecidoReal"; documento = "pnlDadosFavorecidoReal"; break;
    case 399: nome = documento = "TabHSBC"; break;
    case 409: nome = "pnlFavorecidoUnb"; documento = "pnlDadosFavorecidoUnb"; break;
    case 422: nome = documento = "PnlSafraFavorecido"; break;
    case 637: nome = documento = "pnlSofisaFavorecido"; break;
    case 745: nome = "pnlFavorecidoCtb"; documento = "pnlDadosFavorecidoCtb"; break;
    case 756: nome = documento = "PnlFavorecidoCPF_CNPJSicoob"; break;
    default: return;
    }
    // At bank 1 code 11 shows the name panel and hides the document panel, so the name stays while
    // document and person type are emptied; code 16 hides both, and all three are emptied. A
    // column that is null is not written, so it stays null and is not turned into an empty text.
    if (!valor(linha, "RAZAO_SOCIAL_FAVORECIDO").isNull() && !visivel(QString::fromLatin1(nome)))
        define(linha, "RAZAO_SOCIAL_FAVORECIDO", QString());
    if (!valor(linha, "CNPJ_CPF_FAVORECIDO").isNull() && !visivel(QString::fromLatin1(documento))) {
        define(linha, "TIPO_PESSOA_FAVORECIDO", QString());
        define(linha, "CNPJ_CPF_FAVORECIDO", QString());
    }
}

QString TituloPixBanrisul()
{
    return QStringLiteral(".:: Opção Não Disponível ::.");
}

QString VerificaPixBanrisul(int banco, const QString &compensacao, const QString &modalidade, const QString &tipoChave, const QString &chave)
{
    if (banco != 41)
        return {};
    const bool pix = modalidade == QLatin1String("45");
    // An empty answer means the row may be saved. Clearing 009 without code 45 is refused first,
    // and other forms of entry then pass. With 45 the key type is required, and the key as well
    // unless the type is 05: type 05 with a blank key passes, type 01 with a blank key is refused.
    if (compensacao == QLatin1String("009") && !pix)
        return s("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"");
    if (!pix)
        return {};
    if (tipoChave.trimmed().isEmpty())
        return s("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"Tipo PIX\" prenchido! Por favor verifique");
    if (tipoChave != QLatin1String("05") && chave.trimmed().isEmpty())
        return s("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"CHAVE PIX\" prenchido! Por favor verifique");
    return {};
}

QString MensagemDigitoGeralLinhaDigitavel()
{
    return s("Atenção! Linha Digitável Incorreta!\rDígito verificador geral da Linha Digitável (posição 33) não confere!");
}

QString VerificaCodigoBoleto(const QString &codigo, bool linhaDigitavel)
{
    if (linhaDigitavel) {
        // A typeable line of a title has 47 digits, so 48 or more is refused by its length. A
        // shorter one is not caught here and is left to the check digits, which is why the message
        // for it speaks of the digits and not of the length.
        if (codigo.size() >= 48)
            return s("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
        if (!korva::globals::ValidaDVLinhaDigitavel(codigo))
            return s("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!");
        // The general check digit (position 33) is the bar code's: a line whose three field digits agree but whose
        // general digit does not would be stored as a bar code the bank refuses at payment.
        if (!korva::globals::ValidaDVCodigoBarras(LinhaDigitavelParaCodBarra(codigo)))
            return MensagemDigitoGeralLinhaDigitavel();
        return {};
    }
    // A bar code has 44 digits. A longer one gets the message about the quantity, and a shorter
    // one goes on to the check digit test.
    if (codigo.size() > 44)
        return MensagemQuantidadeCodigoBarra();
    if (!korva::globals::ValidaDVCodigoBarras(codigo))
        return s("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!");
    return {};
}

bool TestaCodigoBoleto(int banco, bool cnab240, const QString &m)
{
    // Tells for which forms the code typed is that of a bank title and has to pass
    // VerificaCodigoBoleto. Bank 237 depends on the layout: 19, 30 and 31 with CNAB 240, and just
    // 31 without it, because 30 there traces titles. A bank without a case is not tested, so a new
    // bank needs a line here.
    switch (banco) {
    case 1:
    case 356:
    case 409:
    case 756:
    case 637:
        return em(m, {"30", "31"});
    case 41: return em(m, {"30", "31"});
    case 422: return em(m, {"CAB", "COB"});
    case 399: return m == QLatin1String("31");
    case 745: return m == QLatin1String("081");
    case 341: return em(m, {"13", "19", "28", "30", "31"});
    case 33: return em(m, {"11", "30", "31"});
    case 237: return cnab240 ? em(m, {"19", "30", "31"}) : m == QLatin1String("31");
    default: return false;
    }
}

QString SQLListaBanco(ListaBanco lista)
{
    switch (lista) {
    case ListaBanco::Modalidade:
        // This is the one list with an order of its own; the three others come in whatever order
        // the view returns. The bank is left as a parameter for the caller to bind.
        return QStringLiteral("SELECT MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO, TIPO, EVIAR_OBSERVACAO "
                              "FROM KORVA_FIN.V_DESCRICAO_MODALIDADE_PAGTO WHERE CODIGO_BANCO = :CODIGO_BANCO ORDER BY DESCRICAO_MODALIDADE");
    case ListaBanco::FinalidadeDoc:
        return QStringLiteral("SELECT FINALIDADE_DOC, DESCRICAO_FINALIDADE_DOC, CODIGO_BANCO FROM KORVA_FIN.V_FINALIDADE_DOC_PAGTO "
                              "WHERE CODIGO_BANCO = :CODIGO_BANCO");
    case ListaBanco::CompTipoServico:
        return QStringLiteral("SELECT COMP_TIPO_SERVICO, DESCRICAO_COMP_TIPO_SERVICO, CODIGO_BANCO FROM KORVA_FIN.V_COMP_TIPO_SERVICO_PAGTO "
                              "WHERE CODIGO_BANCO = :CODIGO_BANCO");
    case ListaBanco::FinalidadeTed:
        return QStringLiteral("SELECT FINALIDADE_TED, DESCRICAO_FINALIDADE_TED, CODIGO_BANCO FROM KORVA_FIN.V_FINALIDADE_TED_PAGTO "
                              "WHERE CODIGO_BANCO = :CODIGO_BANCO");
    }
    // Reached when the value is none of the enumerators handled above. An empty statement is then
    // returned, so a new kind of list needs its own case.
    return {};
}

bool BancoComListas(int banco)
{
    // These four banks have no constant list in FormasLancamento and are laid out through
    // PaginaLista. A bank added here needs its forms in the database view and a case in
    // HabilitaCamposModalidade, or its page stays without rules.
    return banco == 41 || banco == 422 || banco == 637 || banco == 756;
}

QString LeiautePagfor(db::Connection &c, const QVariant &banco)
{
    if (banco.isNull())
        return {};
    return c.scalar(QStringLiteral("SELECT LEIAUTE_PAGFOR FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :B"), {{QStringLiteral("B"), banco}}).toString();
}

CamaraCompensacaoBanrisul CamaraCompensacaoClick(bool grupoHabilitado, int item, const QString &modalidade, bool editando)
{
    // Item 2 of the group is PIX. Choosing it with form 03 while the row is in edit asks for the
    // key to be cleared and carries the refusal text; with form 45 neither happens. A disabled
    // group leaves the pix member at its default, because its item was then set by the program and
    // not by the user.
    CamaraCompensacaoBanrisul r;
    const bool pix = item == 2;
    if (grupoHabilitado)
        r.pix = pix;
    // The same text search as in noGrupo, with the same guard: an empty form of entry would be
    // found in any text and would pass for a PIX transfer.
    const bool transferenciaPix = !modalidade.isEmpty() && QStringLiteral("45").contains(modalidade);
    r.limpaChave = !transferenciaPix && editando;
    if (pix && !transferenciaPix)
        r.recusa = s("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"");
    return r;
}

QString SQLFilialCitiBank()
{
    static const char *const filiais[][2] = {{"001", "SÃO PAULO"},      {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},       {"006", "RECIFE"},
                                             {"007", "SALVADOR"},       {"008", "BRASILIA"},       {"009", "BELO HORIZONTE"}, {"010", "CURITUBA"},
                                             {"011", "PORTO ALEGRE"},   {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"}};
    // The branches are turned into a statement of constant rows joined by UNION ALL, so a dialog
    // can read them as it reads a table. The casts give each row the same types and widths;
    // without them the column types would depend on the literals of the rows.
    QStringList linhas;
    for (const auto &f : filiais)
        linhas << QStringLiteral("SELECT CAST('%1' AS VARCHAR(3)) \"Código\", CAST('%2' AS VARCHAR(40)) \"Filial\"").arg(QLatin1String(f[0]), QString::fromUtf8(f[1]));
    return linhas.join(QStringLiteral(" UNION ALL "));
}

QString SQLTipoDocUnb()
{
    struct Grupo
    {
        const char *tipo;
        const char *identificador;
        std::initializer_list<int> codigos;
    };
    static const Grupo grupos[] = {
        {"1", "DEBCAD", {1201, 3204, 4006, 6440}},
        {"2", "Referência", {6009, 6106, 6203, 6300, 8001, 8109, 8133, 8141, 8150, 8168, 8176, 8206, 8257}},
        {"3", "CNPJ", {2003, 2011, 2020, 2100, 2119, 2305, 2402, 2437, 2445, 2500, 2607, 2615, 2631, 2640, 2909,
                       2917, 3000, 4103, 4316, 5037, 5045, 5053, 5061, 5088, 5096, 5100, 5118, 5126, 5134, 6408}},
        {"6", "CEI", {2208, 2216, 2321, 2429, 2658, 2682, 2704, 2712, 2801, 2810, 3107, 6432}},
        {"7", "NIT/PIS/PASEP", {1007, 1104, 1120, 1147, 1406, 1457, 1503, 1554, 1600, 1651, 1708, 6467}},
        {"8", "NB", {6459, 9008, 9016}},
        {"9", "Número do Título de Cobrança", {4200, 4308}},
    };
    // The codes whose own text is known; the others are described by the identifier they ask for.
    static const QMap<int, const char *> descricoes{
        {1007, "Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP"},
        {2100, "Empresas em Geral CNPJ"},
        {2208, "Empresas em Geral CEI"},
        {2631, "Contribuição retida sobre a NF/Fatura da Empresa Prestadora de Serviço CNPJ"},
        {4006, "Pagamento de Débito DEBCAD (Preenchimento exclusivo pelo INSS)"},
    };
    QStringList linhas;
    for (const Grupo &g : grupos)
        for (int codigo : g.codigos) {
            // A code without a text of its own is described by what it asks for: 1104 comes out as
            // NIT/PIS/PASEP, while 1007 has its full description. The table of descriptions can
            // therefore grow one code at a time without touching the groups.
            QString descricao = QString::fromUtf8(descricoes.value(codigo, g.identificador));
            // The number goes in with a call of its own, and the two texts then go in together.
            // Replaced in one pass, a percent sign inside a description cannot be taken for the
            // next placeholder. A quote in the description is doubled because the text stands
            // inside an SQL literal.
            linhas << QStringLiteral("SELECT %1 \"Código\", CAST('%2' AS VARCHAR(100)) \"Descrição\", CAST('%3' AS VARCHAR(1)) \"Tipo documento\"")
                          .arg(codigo)
                          .arg(descricao.replace(QLatin1Char('\''), QStringLiteral("''")), QLatin1String(g.tipo));
        }
    // The order is given by column position because it applies to the joined result as a whole:
    // first the document type, then the code within it.
    return linhas.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 3, 1");
}

EstadoModalidade TipoDocTedBradesco(const QString &campoLivre)
{
    // The two radio groups exclude each other, and each call writes both. The letter D shows the
    // second; C, an empty value or anything else shows the first.
    EstadoModalidade e;
    const bool mesma = campoLivre == QLatin1String("D");
    mostra(e, "AdrockRadioGroup3", !mesma);
    mostra(e, "AdrockRadioGroup4", mesma);
    return e;
}

QString FilialCitiBank(db::Connection &c, const QString &codigoFilial)
{
    if (codigoFilial.trimmed().isEmpty())
        return {};
    // The constant rows of SQLFilialCitiBank serve as a sub-query, so the dialog and this name
    // come from one table: 001 gives SÃO PAULO. A code that is not in it gives an empty text.
    return c.scalar(QStringLiteral("SELECT /*PRG #6018 */ \"Filial\" FROM (") + SQLFilialCitiBank() + QStringLiteral(") F WHERE \"Código\" = :codigo_filial"),
                    {{QStringLiteral("codigo_filial"), codigoFilial}})
        .toString();
}

BancoRemessa BancoModalidade(db::Connection &c, const QVariant &banco)
{
    // An empty result stands for three cases the caller cannot tell apart: no bank given, an
    // unknown bank, and a bank without REMESSA_PAGAMENTO_ELETRONICO, which sends no electronic
    // payments.
    if (banco.isNull() || banco.toString().trimmed().isEmpty())
        return {};
    const db::ResultSet r = c.query(QStringLiteral("SELECT NOME, LEIAUTE_PAGFOR FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :B AND REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL"),
                                    {{QStringLiteral("B"), banco.toLongLong()}});
    if (r.rowCount() == 0)
        return {};
    return {r.value(0, 0).toString(), r.value(0, 1).toString()};
}

// The bank stored on the title's payment row comes first, then the bank of the supplier's record,
// then the lowest bank among the active accounts of the supplier's entity. No value at all means
// the title was not found; a value that is null means it was found but none of the three has a
// bank, and BancoFornecedorProposto turns that into 0.
std::optional<QVariant> PropostaBancoFornecedor(db::Connection &c, const QVariant &titulo, const QVariant &tituloModalidade)
{
    // Which of several active accounts is taken is not ordered; the lowest bank keeps it the same every time.
    const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG #6018 */ COALESCE((SELECT MIN(M.CODIGO_BANCO_FORNECEDOR) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M "
                                                   "WHERE M.ID_TITULO_PAGAR_MODALIDADE = :titulo_modalidade), F.CODIGO_BANCO, CC.CODIGO_BANCO) CODIGO_BANCO_FORNECEDOR "
                                                   "FROM KORVA_FIN.TITULO_PAGAR T JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
                                                   "LEFT JOIN (SELECT ID_ENTIDADE, MIN(CODIGO_BANCO) CODIGO_BANCO FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE "
                                                   "WHERE ATIVA = 1 GROUP BY ID_ENTIDADE) CC ON CC.ID_ENTIDADE = F.ID_ENTIDADE "
                                                   "WHERE T.SEQUENCIAL_TITULO_PAGAR = :titulo"),
                                    {{QStringLiteral("titulo"), titulo.isNull() ? QVariant() : QVariant(titulo.toLongLong())},
                                     {QStringLiteral("titulo_modalidade"), tituloModalidade.isNull() ? QVariant() : QVariant(tituloModalidade.toLongLong())}});
    if (r.rowCount() == 0)
        return std::nullopt;
    return r.value(0, 0);
}

std::optional<QVariant> BancoFornecedorProposto(bool insercao, bool edicao, bool somenteLeitura, const QVariant &atual, const QVariant &proposta)
{
    // No value means the field is to be left alone, which holds for read-only fields and for an
    // insertion where a bank is already typed. An insertion with an empty field and the edit of a
    // stored row both take the proposal: editing a row that holds 341 with a proposal of 237 gives
    // 237. A missing proposal gives 0, which replaces the current bank too.
    if (somenteLeitura)
        return std::nullopt;
    const bool vazio = atual.isNull() || atual.toString().trimmed().isEmpty();
    if (!(insercao && vazio) && !(edicao && !insercao))
        return std::nullopt;
    if (proposta.isNull() || proposta.toString().trimmed().isEmpty())
        return QVariant(0.0);
    return QVariant(proposta.toDouble());
}

void AtualizaContaFornecedor(db::Connection &c, const korva::dataset::DataSet &linha, const QVariant &fornecedor)
{
    // A blank column becomes null, so a supplier's old number is removed and not kept. Text that
    // is no whole number, such as 12a4, throws with the column's name; the values are worked out
    // before execute is called, so the supplier is then left unchanged. Leading zeros are lost,
    // and 0123 is stored as 123.
    const auto numero = [&](const char *coluna) {
        const QVariant v = valor(linha, coluna);
        const QString texto = v.toString().trimmed();
        if (v.isNull() || texto.isEmpty())
            return QVariant();
        bool ok = false;
        const qlonglong n = texto.toLongLong(&ok);
        if (!ok)
            throw core::Exception(QStringLiteral("O campo %1 não é um número: %2").arg(QString::fromLatin1(coluna), texto));
        return QVariant(n);
    };
    // The supplier's five bank columns are replaced together by those of the payment row. The
    // check digits are passed as text, so a letter used as a digit is kept.
    c.execute(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = :BANCO, CODIGO_AGENCIA = :AGENCIA, DIGITO_AGENCIA = :DIGITO_AGENCIA, "
                             "CONTA_CORRENTE_FORNECEDOR = :CONTA, DIGITO_CONTA_CORRENTE = :DIGITO_CONTA WHERE CODIGO_FORNECEDOR = :FORNECEDOR"),
              {{QStringLiteral("BANCO"), numero("CODIGO_BANCO_FORNECEDOR")},
               {QStringLiteral("AGENCIA"), numero("CODIGO_AGENCIA_FORNECEDOR")},
               {QStringLiteral("DIGITO_AGENCIA"), valor(linha, "DIGITO_AGENCIA_FORNECEDOR").toString()},
               {QStringLiteral("CONTA"), numero("CONTA_CORRENTE_FORNECEDOR")},
               {QStringLiteral("DIGITO_CONTA"), valor(linha, "DIGITO_CONTA_FORNECEDOR").toString()},
               {QStringLiteral("FORNECEDOR"), fornecedor}});
}

bool CodigoPagamentoInformado(const QVariant &codigo)
{
    // Blank and zero in any spelling, such as 0 or 000, count as no code. Text that is no number
    // does count as a code, so it goes to the query and ends in the message that the code was not
    // found, and is not passed over in silence.
    const QString t = codigo.toString().trimmed();
    if (codigo.isNull() || t.isEmpty())
        return false;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return !ok || n != 0;
}

std::optional<ParametroPagamentoInss> LeParametroPagamentoInss(db::Connection &c, const QVariant &codigo)
{
    // No code given and a code not found both return no value. A caller that wants to refuse just
    // the second case has to ask CodigoPagamentoInformado itself. The code is bound as trimmed
    // text, so leading zeros take part in the comparison.
    if (!CodigoPagamentoInformado(codigo))
        return std::nullopt;
    const db::ResultSet r = c.query(QStringLiteral("SELECT ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO FROM KORVA_RH.PARAMETRO_PAGAMENTO_INSS "
                                                   "WHERE CODIGO = :CODIGO"),
                                    {{QStringLiteral("CODIGO"), codigo.toString().trimmed()}});
    if (r.rowCount() == 0)
        return std::nullopt;
    return ParametroPagamentoInss{r.value(0, 0), r.value(0, 1).toString()};
}

QString MensagemCodigoPagamento()
{
    return s("Atenção! \rCódigo de Pagamento não localizado!");
}

QString DescricaoTipoCodBar(db::Connection &c, const QVariant &id, const QVariant &banco)
{
    // The type of bar code is looked up together with its bank. An id left over from another bank
    // therefore finds no row and gives an empty text.
    if (id.isNull() || id.toString().trimmed().isEmpty() || banco.isNull() || banco.toString().trimmed().isEmpty())
        return {};
    return c.scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :ID AND CODIGO_BANCO = :BANCO"),
                    {{QStringLiteral("ID"), id.toLongLong()}, {QStringLiteral("BANCO"), banco.toLongLong()}})
        .toString();
}

bool AtualizaChavePixNoFornecedor(int banco, const QString &modalidade)
{
    // The supplier's record follows the payment just for PIX forms at these four banks. A bank
    // that gains PIX has to be added here as well as in its page rules.
    return (banco == 341 || banco == 237 || banco == 41 || banco == 637) && em(modalidade, {"45", "47"});
}

void PropoeChavePixFornecedor(db::Connection &c, korva::dataset::DataSet &linha, const QVariant &fornecedor)
{
    // Each of the two columns is filled on its own when it is empty, so what the user has typed is
    // kept. With both filled there is nothing to propose and the query is not run.
    if (!vazio(linha, "CHAVE_PIX") && !vazio(linha, "TIPO_CHAVE"))
        return;
    const db::ResultSet r = c.query(QStringLiteral("SELECT CHAVE_PIX, TIPO_CHAVE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :FORNECEDOR"),
                                    {{QStringLiteral("FORNECEDOR"), fornecedor}});
    if (r.rowCount() == 0)
        return;
    if (vazio(linha, "CHAVE_PIX"))
        define(linha, "CHAVE_PIX", r.value(0, 0));
    if (vazio(linha, "TIPO_CHAVE"))
        define(linha, "TIPO_CHAVE", r.value(0, 1));
}

void AtualizaChavePixFornecedor(db::Connection &c, const QString &tipoChave, const QString &chave, const QVariant &fornecedor)
{
    // Key and type are written in one statement so that they change as a pair. What the supplier
    // had is replaced by the arguments as they are, with no test for blanks here.
    c.execute(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET TIPO_CHAVE = :TIPO_CHAVE, CHAVE_PIX = :CHAVE_PIX WHERE CODIGO_FORNECEDOR = :FORNECEDOR"),
              {{QStringLiteral("TIPO_CHAVE"), tipoChave}, {QStringLiteral("CHAVE_PIX"), chave}, {QStringLiteral("FORNECEDOR"), fornecedor}});
}

PesquisaCadastro PesquisaBancoModalidade(bool somenteRemessa)
{
    PesquisaCadastro p;
    // The code stands in the second column, and resultado points at it by counting from 1. The
    // columns and that number have to be changed together. The flag limits the choice to banks
    // with electronic remittance, the condition BancoModalidade applies too.
    p.sql = QStringLiteral("SELECT NOME \"Nome\", CODIGO_BANCO \"Código\" FROM KORVA_FIN.BANCO WHERE NOME LIKE :WordSearch")
            + (somenteRemessa ? QStringLiteral(" AND REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL") : QString());
    p.resultado = 2;
    p.palavra = true;
    return p;
}

PesquisaCadastro PesquisaTipoCodBarBanco(const QVariant &banco)
{
    PesquisaCadastro p;
    p.sql = QStringLiteral("SELECT DESCRICAO \"Descrição\", ID_TIPO_CODBAR \"Código\" FROM KORVA_FIN.TIPO_CODBAR "
                           "WHERE CODIGO_BANCO = :CODIGO_BANCO AND DESCRICAO LIKE :WordSearch");
    // The bank is bound here, while the word typed by the user is left open as WordSearch. This
    // search therefore fits one bank and has to be built again when the bank changes.
    p.parametros.set(QStringLiteral("CODIGO_BANCO"), banco.toLongLong());
    p.resultado = 2;
    p.palavra = true;
    return p;
}

PesquisaCadastro PesquisaCodigoPagamento()
{
    PesquisaCadastro p;
    p.sql = QStringLiteral("SELECT CODIGO \"Código\", SUBSTR(DESCRICAO, 1, 250) \"Descrição\" FROM KORVA_RH.PARAMETRO_PAGAMENTO_INSS "
                           "WHERE DESCRICAO LIKE :WordSearch");
    // In this look-up the code is the first column, so 1 is returned and not 2 as in the two
    // searches above.
    p.resultado = 1;
    p.palavra = true;
    return p;
}

ResultadoBancoConta VerificaBancoConta(RegraBancoConta regra, const QVariant &codigo, const std::function<QString(const QVariant &)> &nome)
{
    ResultadoBancoConta r;
    const QString texto = codigo.isNull() ? QString() : codigo.toString().trimmed();
    // Marks the name as to be written and looks it up. A blank code writes an empty name without
    // calling nome, so the name of the bank shown before does not remain. When gravaNome stays
    // false, the name on the row is to be left as it is.
    const auto comNome = [&] {
        r.gravaNome = true;
        r.nome = texto.isEmpty() ? QString() : nome(codigo);
    };
    switch (regra) {
    case RegraBancoConta::A: comNome(); break;
    case RegraBancoConta::B:
        // A blank code leaves the name untouched here, unlike the rules that call comNome at once.
        // The clearing is dropped when the bank typed is 1.
        if (texto.isEmpty())
            break;
        comNome();
        r.limpaCompensacao = texto.toLongLong() == 1;
        break;
    case RegraBancoConta::C:
        comNome();
        // A code that finds no name still passes under this rule: the user gets the message and
        // the focus returns to the edit. The rule after the next test goes further and sets
        // recusa, so the same unknown code is refused there. A blank code gives no message in
        // either.
        if (!texto.isEmpty() && r.nome.isEmpty()) {
            r.mensagem = s("Banco não encontrado. Verifique!");
            r.focaEdit = true;
        }
        break;
    case RegraBancoConta::D:
        if (texto.isEmpty())
            break;
        comNome();
        if (r.nome.isEmpty()) {
            r.mensagem = s("Banco do Fornecedor não Localizado! Por favor, verifique!");
            r.recusa = true;
        }
        break;
    case RegraBancoConta::E:
        // Zero is treated like a blank: neither of them touches the name.
        if (!texto.isEmpty() && texto.toLongLong() != 0)
            comNome();
        break;
    case RegraBancoConta::F:
        comNome();
        // The data panel is asked for when a bank other than 237 is typed. A blank code hides it
        // and empties the name.
        r.painelDados = !texto.isEmpty() && texto.toLongLong() != 237;
        break;
    }
    return r;
}

void DefaultSaidaCampo(const QString &controle, korva::dataset::DataSet &linha)
{
    // The name of the control being left picks the rule, and a name that is in no branch changes
    // nothing. The controls listed together belong to different bank pages and fill the same
    // column, so a page that gets such an edit has to add its name here.
    if (em(controle, {"DBEdit32", "DBEdit4", "edtSofisaFavorecido", "edtBanrisulFavorecido", "edtSafraFavorecido"})) {
        // The person type follows the document instead of being forced to "F" (a company's CNPJ would then be
        // refused as a CPF).
        if (vazio(linha, "RAZAO_SOCIAL_FAVORECIDO") || !vazio(linha, "TIPO_PESSOA_FAVORECIDO"))
            return;
        // Punctuation is dropped before counting, so a document typed with dots, slash and dash
        // gives the same result as bare digits. Fourteen digits are a company's CNPJ and give J;
        // any other count, an empty document included, gives F.
        QString digitos;
        for (QChar c : valor(linha, "CNPJ_CPF_FAVORECIDO").toString())
            if (c.isDigit())
                digitos += c;
        define(linha, "TIPO_PESSOA_FAVORECIDO", digitos.size() == 14 ? QStringLiteral("J") : QStringLiteral("F"));
    } else if (em(controle, {"DBEdit5", "AdrockDBRadioGroup6"})) {
        if (vazio(linha, "FINALIDADE_DOC"))
            define(linha, "FINALIDADE_DOC", QStringLiteral("20"));
    } else if (controle == QLatin1String("AdrockDBDateTimeEdit4")) {
        // The test looks at the value and not just for an empty column: anything but C or D is
        // replaced by C, so TipoDocTedBradesco has a known letter to work with. The other rules
        // here write to an empty column alone and keep a choice already made.
        const QString livre = valor(linha, "CAMPO_LIVRE").toString();
        if (livre != QLatin1String("C") && livre != QLatin1String("D"))
            define(linha, "CAMPO_LIVRE", QStringLiteral("C"));
    } else if (controle == QLatin1String("cxDBRadioGroup10")) {
        if (vazio(linha, "TIPO_DOCUMENTO"))
            define(linha, "TIPO_DOCUMENTO", QStringLiteral("01"));
    } else if (controle == QLatin1String("AdrockRadioGroup2")) {
        if (vazio(linha, "FINALIDADE_DOC"))
            define(linha, "FINALIDADE_DOC", 1);
    }
}

} // namespace korva::payables
