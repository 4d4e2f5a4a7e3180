/*
 * Finds the Portuguese caption of a tab sheet or control from its component name alone. Control
 * names are cut down to a root, without kind prefix, bank or underscores, so that the same field
 * on different banks' pages shares one table entry; the items of some option groups are looked up
 * by full group name and position instead. Sheets have their own rules, exact names first and then
 * parts of the name. An empty result means that no caption applies. The tables are built on first
 * use and not changed afterwards.
 */
#include "payables/windows/LegendasModalidade.h"

#include <QHash>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace korva::payables::internal {

namespace {

// The captions hold accented letters and are read as UTF-8; a Latin-1 conversion would turn each
// accent into two wrong characters.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// The control's name without its kind prefix, the bank it belongs to and the underscores: "dbAgFornBB" ->
// "agforn", "edtBanrisulCodBarraTT" -> "codbarra", "cxDBRG_tipo_chave_pix" -> "tipochavepix".
QString raiz(QString nome)
{
    // The first match wins and only one prefix is removed, so a longer prefix must stand before a
    // shorter one that begins it: with "db" ahead of "dbe", a name starting "dbeConta" would keep
    // a stray "e" and miss the table.
    static const char *const prefixos[] = {"cxDBRG_", "ckb_", "DBEdt", "DBEdit", "DBM_", "DBLkC_", "DBCB", "dbe", "dbt", "db", "edt_", "edt", "Edt", "ed_",
                                           "psq", "btn", "SpB", "ck", "cx", "rgp", "rg", "RdG", "memo", "lbl", "Lbl", "Label", "pnl", "Pnl", "lb_"};
    for (const char *p : prefixos)
        if (nome.startsWith(QLatin1String(p))) {
            nome.remove(0, int(qstrlen(p)));
            break;
        }
    static const char *const bancos[] = {"Banrisul", "Safra", "Sofisa", "sofisa", "Sicoob", "Santander", "Bradesco", "bradesco", "Bradeco",
                                         "Itau",     "itau",  "Real",   "Unb",    "Ctb",    "HSBC"};
    // Unlike the prefix, a bank's name is removed wherever it stands, and every occurrence of it.
    // The comparison minds the case, so a spelling that is not listed stays in the root.
    for (const char *b : bancos)
        nome.remove(QLatin1String(b));
    // These two pairs of letters are cut only at the end of the name. "BB" goes first, so a name
    // ending in "TTBB" loses both, while one ending in "BBTT" loses only the "TT".
    if (nome.endsWith(QLatin1String("BB")))
        nome.chop(2);
    if (nome.endsWith(QLatin1String("TT")))
        nome.chop(2);
    // Underscores and capitals go last, because the prefixes and bank names above are matched with
    // them.
    nome.remove(QLatin1Char('_'));
    return nome.toLower();
}

const QHash<QString, QString> &legendas()
{
    static const QHash<QString, QString> tabela = [] {
        QHash<QString, QString> t;
        // Each key must be written exactly as raiz returns it, in lower case and without
        // underscores, or it is never found. Several roots may share a caption, but a key entered
        // twice keeps only its later text.
        const std::pair<const char *, const char *> linhas[] = {
            {"favorecido", "Favorecido"},
            {"dadosfavorecido", "Dados do Favorecido"},
            {"favorecidocpfcnpj", "CPF/CNPJ do Favorecido"},
            {"fgts", "FGTS"},
            {"pagfgts", "Pagamento de FGTS"},
            {"dataexercicio", "Exercício"},
            {"exercicio", "Exercício"},
            {"parcelatributo", "Parcela"},
            {"receitatributo", "Código da Receita"},
            {"valoroutrasentidades", "Valor Outras Entidades"},
            {"ietributo", "Inscrição Estadual"},
            {"dividaativatributo", "Dívida Ativa"},
            {"tiposervicotributo", "Tipo de Serviço"},
            {"tiposervico", "Tipo de Serviço"},
            {"tiposervicodup", "Tipo de Serviço"},
            {"tiposervpag", "Tipo de Serviço"},
            {"tipoconta", "Tipo de Conta"},
            {"camaracompensacao", "Câmara de Compensação"},
            {"honorario", "Honorários"},
            {"codigopagamento", "Código de Pagamento"},
            {"numreferencia", "Número de Referência"},
            {"referenciatributo", "Referência"},
            {"tipodocumentotrib", "Tipo de Documento"},
            {"agforn", "Agência"},
            {"digagforn", "Dígito da Agência"},
            {"ccforn", "Conta Corrente"},
            {"contaforn", "Conta Corrente"},
            {"digccforn", "Dígito da Conta"},
            {"digcontaforn", "Dígito da Conta"},
            {"agencia", "Agência"},
            {"digitoagencia", "Dígito da Agência"},
            {"conta", "Conta Corrente"},
            {"digitoconta", "Dígito da Conta"},
            {"codbancoforn", "Banco do Fornecedor"},
            {"bancoforn", "Banco do Fornecedor"},
            {"bancofornecedor", "Banco do Fornecedor"},
            {"banco", "Banco do Fornecedor"},
            {"bancoforn1", "Pesquisa Banco"},
            {"codbar", "Código de Barra"},
            {"codbarra", "Código de Barra"},
            {"codigobarra", "Código de Barra"},
            {"tipocodbar", "Tipo Código de Barra"},
            {"tipocodbarra", "Tipo Código de Barra"},
            {"tipocodigobarra", "Tipo Código de Barra"},
            {"observacao", "Observação Pag. Eletrônico"},
            {"pagador", "Pagador"},
            {"parcelaipva", "Parcela IPVA"},
            {"filialcc", "Filial"},
            {"filialcitibank", "Filial"},
            {"codpaggps", "Pesquisa Código de Pagamento GPS"},
            {"codpagamentoinss", "Código de Pagamento"},
            {"tipochavepix", "Tipo de Chave"},
            {"tipochave", "Tipo de Chave"},
            {"chavepix", "Chave PIX"},
            {"chave", "Chave PIX"},
            {"pixqrcode", "PIX QR-Code"},
            {"qrcode", "PIX QR-Code"},
            {"tipocontapix", "Tipo de Conta"},
            {"tipodopagamento", "Tipo de Serviço"},
            {"pix", "Tipo de Serviço PIX"},
            {"tipopessoa", "Tipo Pessoa"},
            {"tipolayout", "Tipo Lay-Out"},
            {"linhabarra", "Código de Barra"},
            {"codbarractatricomcodigobarra", "Código de Barra"},
            {"codbarrasicoobctatricomcodigobarra", "Código de Barra"},
        };
        for (const auto &[chave, texto] : linhas)
            t.insert(QString::fromLatin1(chave), u(texto));
        return t;
    }();
    return tabela;
}

// The items of the service-type and clearing groups whose entries the page rules enable one by one.
QString legendaItem(const QString &grupo, int indice)
{
    // Keyed by the full group name, since the root would not tell the banks apart:
    // "rgTipoServicoItau" and "rgTipoServicoBradesco" both come down to "tiposervico", yet their
    // items differ. The position in each list is the item's index from 0, so the order of the
    // texts must not change.
    static const QHash<QString, QStringList> itens = [] {
        QHash<QString, QStringList> t;
        const auto lista = [](std::initializer_list<const char *> textos) {
            QStringList l;
            for (const char *s : textos)
                l << u(s);
            return l;
        };
        t.insert(QStringLiteral("rgTipoServicoBB"), lista({"Pagamento Fornecedor"}));
        t.insert(QStringLiteral("rgTipoServicoBradesco"),
                 lista({" Crédito em Conta", "Pagamento de Aluguel/Condomínio", "Pagamento de Duplicata/Títulos", "Pagamento de Dividendos",
                        "Pagamento de Mensalidade Escolar", "Pagamento de Salários", "Pagamento a Fornecedores",
                        "Operações de Câmbios/Fundos/Bolsa de Valores", "Repasse de Arrecadação/Pagamento de Tributos"}));
        t.insert(QStringLiteral("rgTipoServicoDupBradesco"), lista({"Pagamento Fornecedores", "Pagamentos Diversos", "Tributos"}));
        t.insert(QStringLiteral("rgTipoServicoItau"),
                 lista({"Dividendos", "Debêntures", "Fornecedores", "Tributos", "Salários", "Fundos De Investimentos", "Sinistros De Seguros",
                        "Despesas Viajante Em Trânsito", "Representantes Autorizados"}));
        t.insert(QStringLiteral("rgTipoServicoDupItau"), lista({"Pagamento Fornecedores", "Pagamentos Diversos", "Tributos"}));
        t.insert(QStringLiteral("rgTipoServicoUnb"), lista({"Pagamento Salários", "Pagamento de Fornecedores", "Pagamento de Terceiros", "Seviços",
                                                            "Ordem de Pagamento", "Cheque Administrativo"}));
        t.insert(QStringLiteral("rgCamaraCompensacaoUnb"), lista({"DOC", "TED", "TED Especial"}));
        return t;
    }();
    // An unknown group or an index outside its list gives an empty string rather than an error:
    // "rgTipoServicoBB" has a text for 0 and none for 1.
    return itens.value(grupo).value(indice);
}

} // namespace

QString legendaFolha(const QString &nome)
{
    // Compared whole and with case, before the looser tests below. Names such as "TabSheet_doc" or
    // "TabSheet1" hold none of the parts searched for there and would otherwise end up without a
    // caption.
    static const std::pair<const char *, const char *> exatas[] = {
        {"TabSheet_cc", "Crédito em Conta Corrente"},
        {"TabSheet_doc", "DOC - Documento de Ordem de Crédito"},
        {"TabSheet_terceiro", "Pagamento de Títulos de Terceiros"},
        {"TabSheet_ChequeOp", "Cheque / OP"},
        {"TabDDA", "Rastreamento de Titulos (DDA)"},
        {"TabSheet1", "Crédito em Conta Corrente"},
        {"TabSheet2", "Liquidação de Títulos em Carteira de Cobrança"},
    };
    for (const auto &[n, texto] : exatas)
        if (nome == QLatin1String(n))
            return u(texto);
    // From here the case no longer matters and the first test that matches decides. The bar-code
    // sheet must come before the plain "tributo" test, because its name contains that word too.
    const QString n = nome.toLower();
    if (n.contains(QLatin1String("contastributoscomcodigobarras")))
        return u("Contas e Tributos com Código de Barras");
    if (n.contains(QLatin1String("creditocc")) || n.contains(QLatin1String("contacorrente")))
        return u("Crédito em Conta Corrente");
    // "tt" counts only as an ending, so that the same letters inside a longer name do not make it
    // a titles sheet.
    if (n.contains(QLatin1String("dupbancaria")) || n.endsWith(QLatin1String("tt")) || n.contains(QLatin1String("titulo")))
        return u("Liquidação de Títulos em Carteira de Cobrança");
    if (n.contains(QLatin1String("tributo")))
        return u("Tributo");
    if (n.contains(QLatin1String("ipva")))
        return u("Ipva");
    if (n.contains(QLatin1String("pix")))
        return u("Pix");
    return {};
}

// Tells the labels that legendaControle leaves without a caption. The bank roots are compared
// whole, so "bancofornecedor" is not caught, while the other tests take any ending: "tipocodbar"
// covers "tipocodbarra" as well.
bool rotuloDeValor(const QString &nome)
{
    const QString r = raiz(nome);
    return r == QLatin1String("bancoforn") || r.startsWith(QLatin1String("tipocodbar")) || r.startsWith(QLatin1String("tipocodigobarra"))
           || r.startsWith(QLatin1String("descricao")) || r == QLatin1String("banco") || r == QLatin1String("bancomodalidade");
}

QString legendaControle(const QString &nome)
{
    const qsizetype ponto = nome.indexOf(QLatin1Char('.'));
    // A dotted name is a group and an item index: "rgTipoServicoItau.2" gives "Fornecedores".
    // Index 9 is past that list, so the group's own caption, "Tipo de Serviço", is used. The cut
    // is at the first dot, so the repeated call sees no dot and goes no deeper. A suffix that is
    // not a number counts as 0.
    if (ponto > 0) {
        const QString item = legendaItem(nome.left(ponto), nome.mid(ponto + 1).toInt());
        if (!item.isEmpty())
            return item;
        return legendaControle(nome.left(ponto));
    }
    if (nome.startsWith(QLatin1String("pnl"), Qt::CaseInsensitive) && !nome.contains(QLatin1String("Favorecido")))
        return legendas().value(raiz(nome));
    // Must come before the table, which also knows some of these roots: "dbBancoFornItau" is
    // captioned "Banco do Fornecedor", but "lblBancoFornItau", with the same root, stays empty.
    if (nome.startsWith(QLatin1String("lbl"), Qt::CaseInsensitive) && rotuloDeValor(nome))
        return {};
    const QString r = raiz(nome);
    // Buttons are captioned by what they do, not by their field; through the table "psqBancoForn"
    // would read "Banco do Fornecedor" instead of "Pesquisa". The root is already in lower case,
    // so "btnLimpaBanco" matches "limpa".
    if (nome.startsWith(QLatin1String("psq")) || nome.startsWith(QLatin1String("btn")) || nome.startsWith(QLatin1String("SpB")))
        return r.contains(QLatin1String("limpa")) || r.contains(QLatin1String("apaga")) ? u("Limpa o código") : u("Pesquisa");
    return legendas().value(r);
}

} // namespace korva::payables::internal
