/*
 * Reads a received NF-e 3.10 or CT-e 2.00 into the import model's fields and memory tables, and
 * holds the checks and save policy of the older import window. ExecutaWS parses and verifies the
 * XML before binding it; carregaDocumentoXML then fills header, partner, titles and related
 * documents, in that order, with Confere false until the end. The layout-dependent steps are small
 * separate methods, so a descendant can swap the binding and keep the sequence. Refusals share one
 * pattern: a message box followed by a silent abort, or a core::Error with the text while
 * entry_invoice::vImportacaoMultiCTe is set. Purchase order references travel between memo, grid
 * and database through KORVA.CLAUSULA_IN.
 */
#include "xml_import/core/ImportacaoLegada.h"

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/formats/Rounding.h"
#include "xml_binding/cte_v200/procCTe_v200.h"
#include "xml_import/core/DecimaisLeiaute.h"
#include "xml_import/core/ImportacaoInterno.h"
#include "xml_import/core/MapeamentoImportacao.h"
#include "xml_import/core/OrdensCompraImportacao.h"

#include <QSet>

namespace korva::xml_import {

using namespace korva;
using internal::conexao;
using internal::numero;

namespace {

// The structure of `origem` in `copia` (the save's merge tables), opened empty.
void copiaEstrutura(const dataset::MemoryDataSet &origem, dataset::MemoryDataSet &copia)
{
    // Only the field definitions are copied, not the rows; the copy is opened after the last
    // definition is in.
    for (int i = 0; i < origem.FieldCount(); ++i) {
        const dataset::Field &f = origem.Fields(i);
        copia.AddFieldDef(f.FieldName(), f.DataType(), f.Size());
    }
    copia.Open();
}

db::ResultSet consulta(const QString &sql, const db::Params &p = {})
{
    return conexao().query(sql, p);
}

// Turns the name and value pairs that a Pesquisa carries into the parameters a query takes.
db::Params parametros(const std::vector<std::pair<QString, QVariant>> &valores)
{
    db::Params p;
    for (const auto &[nome, valor] : valores)
        p.set(nome, valor);
    return p;
}

} // namespace

namespace {

// The box of a refusal, or while the batch drives the window the error with its text.
void mostraRecusa(const QString &texto, const QString &titulo, int icone)
{
    // In the batch nobody answers a box, so the text travels as an error, without the window's
    // leading mark: " - Fornecedor não existe!" becomes "Fornecedor não existe!".
    if (entry_invoice::vImportacaoMultiCTe)
        throw core::Error(texto.startsWith(QLatin1String(" - ")) ? texto.mid(3) : texto);
    core::MessageBox(texto, titulo, core::MB_OK | icone);
}

} // namespace

// Callers count on control not coming back from here: in the batch mostraRecusa throws, otherwise
// the abort follows the box. Code after a call may therefore assume that the refused condition
// does not hold.
void recusaImportacao(const QString &texto, const QString &titulo, int icone)
{
    mostraRecusa(texto, titulo, icone);
    core::Abort();
}

void validaCfopGravacaoLegada(const QString &cfopDe, const QString &cfopPara)
{
    // The direction is checked before the length, so it decides which message appears. From
    // "5102", an empty entry CFOP is refused for its direction, while "110" passes that check (it
    // starts with 1) and is refused below for having three digits.
    validaSentidoCFOP(cfopDe, cfopPara);
    if (cfopPara.length() >= 4)
        return;
    const QString texto = QStringLiteral(" - O Campo CFOP Para ") + cfopPara + QStringLiteral(" não pode ser menor que 4 dígitos.");
    if (entry_invoice::vImportacaoMultiCTe)
        throw core::Error(texto.mid(3));
    core::MessageDlg(texto, core::mtWarning, core::mbOK);
    core::Abort();
}

PoliticaGravacao politicaGravacaoLegada()
{
    PoliticaGravacao p;
    p.prefixoMensagem = QStringLiteral(" - ");
    p.tituloVerificacao = QStringLiteral("Informação");
    // Zero decimal places make the title check compare whole numbers: a sum of 100.40 agrees with
    // a total of 100.20, since both round to 100, but 100.60 against 100.40 gives 101 against 100
    // and is refused.
    p.casasConferenciaTitulos = 0;
    p.mostraAviso = [](const QString &texto, const QString &titulo) { mostraRecusa(texto, titulo, core::MB_ICONINFORMATION); };
    p.verificaCfop = [](ImportacaoXml &, const QString &cfopDe, const QString &cfopPara, const QString &) { validaCfopGravacaoLegada(cfopDe, cfopPara); };
    p.mensagemFalha = [](const QString &, const QString &motivo) -> QString { return QStringLiteral("Importação não realizada!\r\r") + motivo; };
    p.valorTotalComIpi = false;
    p.creditoPelaCategoria = false;
    // This goes together with atualizaCustoMedio: an invoice that is closed gets its items' unit
    // costs from the closing, so one left open needs them recomputed inside the save.
    p.fechaNotaImportada = false;
    p.atualizaCustoMedio = true;
    p.verificaDocumentosReferenciados = false;
    return p;
}

ImportacaoLegada::ImportacaoLegada()
{
    linhaPorComponenteCte = true;
    situacaoIpiCteSemParametro = QStringLiteral("053");
    // An unknown account or cost object of a cost row: " - ..." under "Distribuição de Custo", then the abort.
    recusaCusto = [](const QString &texto) { recusaImportacao(QStringLiteral(" - ") + texto, QStringLiteral("Distribuição de Custo"), core::MB_ICONINFORMATION); };
    // The merge tables take their fields from the main tables, so those must already have their
    // definitions when this runs; a field added to a main table reaches its copy through here.
    copiaEstrutura(RxMemoryData, RxMemoryDataAux);
    copiaEstrutura(RxMDistribuicaoCusto, RxMDistribuicaoCustoAux);
    // The older window's supplier check of a title: the message, then the abort (the typed code stays).
    RxMTitulos.FieldByName(QStringLiteral("Fornecedor")).OnChange = [this](dataset::Field &f) { fornecedorTituloAlterado(f); };
}

// Runs when the supplier of a title row changes and puts the supplier's name beside the code. A
// null, blank or zero code returns early and leaves RazaoSocial as it is.
void ImportacaoLegada::fornecedorTituloAlterado(dataset::Field &fornecedor)
{
    // Supplier 0 is a partner that is no supplier: nothing to name (the save checks the titles' supplier).
    if (fornecedor.Value().isNull() || fornecedor.AsString().trimmed().isEmpty() || fornecedor.Value().toDouble() == 0)
        return;
    const db::ResultSet r = consulta(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"),
                                     db::Params{{QStringLiteral("CODIGO_FORNECEDOR"), fornecedor.Value().toDouble()}});
    if (r.isEmpty())
        recusaImportacao(QStringLiteral(" - Fornecedor não existe!"), QStringLiteral("Títulos"), core::MB_ICONINFORMATION);
    // Reached only with a row in the result, because the refusal above does not return.
    RxMTitulos.FieldByName(QStringLiteral("RazaoSocial")).SetValue(r.scalar());
}

// Turns the raw XML text into the bound document. The order is parse, envelope, content, issuer,
// bind: a document that fails a step raises ErroDocumentoXml or the check's own error before
// vincula is called. A species other than "NFE" is handled as a CT-e.
void ImportacaoLegada::ExecutaWS(const QString &sEspecie)
{
    const bool nfe = sEspecie == QLatin1String("NFE");
    xml::Document doc;
    try {
        doc = xml::Document::parse(XML());
    } catch (const xml::EXMLParseError &e) {
        throw ErroDocumentoXml(mensagemXmlIlegivel(e, XML()));
    }
    const xml::Node raiz = doc.documentElement();
    // motivoEnvelope answers with the reason for a refusal, and an empty text means the root is
    // accepted. It runs ahead of the typed bindings, so a wrong root gets a worded reason instead
    // of a cast error.
    if (const QString motivo = motivoEnvelope(raiz, nfe); !motivo.isEmpty())
        throw ErroDocumentoXml(QStringLiteral("O XML não é um documento %1: %2.").arg(nfe ? QStringLiteral("nfeProc (NF-e)") : QStringLiteral("cteProc (CT-e)"), motivo));
    try {
        // No document type, entity or XInclude, and amounts written as amounts, before anything is read.
        const xml::Node documento = elementoDocumento(nfe, doc);
        // When the envelope holds no NFe or CTe element, the check goes over the root instead, so
        // that it has a real node to work on.
        verificaDocumentoRecebido(documento.exists() ? documento : raiz);
        CNPJEmitente = cnpjDoEmitente(nfe, doc);
    } catch (const xml::EIntfCastError &) {
        // A binding that does not fit the root raises a cast error; it is reworded here with the
        // root's name and namespace, which tell the clerk what kind of file was loaded.
        throw ErroDocumentoXml(QStringLiteral("O XML não é um documento %1: o elemento raiz é \"%2\" no espaço de nomes \"%3\".")
                                   .arg(nfe ? QStringLiteral("nfeProc (NF-e)") : QStringLiteral("cteProc (CT-e)"),
                                        raiz.isNull() ? QString() : raiz.localName(), raiz.isNull() ? QString() : raiz.namespaceURI()));
    }
    // Binding comes last, after the checks have passed and CNPJEmitente is set.
    vincula(doc);
}

// Returns the inner NFe or CTe element, not the envelope around it. ExecutaWS uses it on a
// document that is not bound to the model yet.
xml::Node ImportacaoLegada::elementoDocumento(bool nfe, const xml::Document &doc) const
{
    if (nfe)
        return procNFe_v310::BindNfeProc(doc).Get_NFe();
    return procCTe_v200::BindCteProc(doc).Get_CTe();
}

QString ImportacaoLegada::cnpjDoEmitente(bool nfe, const xml::Document &doc) const
{
    if (!nfe)
        return procCTe_v200::BindCteProc(doc).Get_CTe().Get_infCte().Get_emit().Get_CNPJ();
    const auto emit = procNFe_v310::BindNfeProc(doc).Get_NFe().Get_infNFe().Get_emit();
    // An NF-e issuer may be a natural person, identified by CPF. The CNPJ wins when it is filled,
    // and otherwise the CPF is returned, so the caller's CNPJEmitente can hold either number.
    return emit.Get_CNPJ().isEmpty() ? emit.Get_CPF() : emit.Get_CNPJ();
}

// Only the binding differs between layouts; the shared leCabecalhoNFe does the reading from the
// infNFe element it is given.
void ImportacaoLegada::leCabecalhoNFeLeiaute()
{
    leCabecalhoNFe(DocXML().Get_NFe().Get_infNFe());
}

// Returned as a plain node so that carregaTitulosNFe can read the instalments by element name,
// whatever layout bound the document.
xml::Node ImportacaoLegada::cobrancaNFe() const
{
    return DocXML().Get_NFe().Get_infNFe().Get_cobr();
}

procNFe_v310::IXMLTNfeProc ImportacaoLegada::DocXML() const
{
    return procNFe_v310::BindNfeProc(documento());
}

// Fills the model from the bound document, starting from empty tables so that a second load does
// not add to the first. A partner that is not registered stops the load before titles and related
// documents are read, and Confere then stays false.
void ImportacaoLegada::carregaDocumentoXML()
{
    // 1. Reset.
    vTipoDocumentoXML = nEspecie == QLatin1String("NFE") ? QStringLiteral("NFe") : QStringLiteral("CTe");
    // While this is false validaCfopPara returns at once, so codes put in the grid during the load
    // are not checked as if the clerk had typed them.
    Confere = false;
    m_contadorTitulo = 1;
    for (dataset::MemoryDataSet *t : {&RxMemoryData, &RxMDistribuicaoCusto, &RxMemoryOrdemCompra, &RxMTitulos, &RxMemoryDocRelacionados})
        t->EmptyTable();
    Memo_OrdemCompra.clear();
    // 2-3. Header.
    if (ehNFe()) {
        leCabecalhoNFeLeiaute();
        ValorIPI.clear();
    } else {
        carregaCabecalhoCTe();
        ValorIPI = QStringLiteral("0");
    }
    // 4. Partner, with its codes and their texts.
    if (!carregaParceiro())
        recusaImportacao(QStringLiteral("Entidade não cadastrada"), QStringLiteral("Importação XML"), core::MB_ICONINFORMATION);
    static const QString naturezas[] = {QStringLiteral("Nulo"), QStringLiteral("Distribuidor"), QStringLiteral("Fabricante"),
                                        QStringLiteral("Operador Logístico"), QStringLiteral("Importador")};
    // Keeps the index inside the five texts: 0 gives "Nulo" and 4 gives "Importador". A code
    // outside that range does not touch the description.
    if (NaturezaEstabelecimento >= 0 && NaturezaEstabelecimento <= 4)
        NaturezaEstabelecimentoDescricao = naturezas[NaturezaEstabelecimento];
    const db::ResultSet empresa = consulta(QStringLiteral("SELECT UF FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                           db::Params{{QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa}});
    // Without a row for the company, the state already held in UfEmpresa serves as the
    // recipient's.
    UfDestinatario = empresa.isEmpty() ? UfEmpresa : empresa.scalar().toString();
    // A total that numeroXml cannot read counts as 0 here.
    nValotTotalNF = numeroXml(ValorTotal).value_or(0);
    // 7. Titles; 8. the CT-e's transported documents.
    if (ehNFe()) {
        carregaTitulosNFe();
    } else {
        carregaTitulosCTe();
        carregaDocumentosRelacionados();
    }
    // Set only after the whole load has succeeded; from here on validaCfopPara checks the codes it
    // is given.
    Confere = true;
}

// Makes one title per dup of the billing group, with the document's own value, number and due
// date. A document without dup gets no titles here, and the last argument leaves each title
// unapproved.
void ImportacaoLegada::carregaTitulosNFe()
{
    const xml::Node cobr = cobrancaNFe();
    for (xml::Node dup = cobr.child("dup"); dup.exists(); dup = dup.nextSibling()) {
        // nextSibling walks over whatever follows the first dup, including text between elements
        // and elements of other names, so each node is tested before it is read.
        if (!dup.isElement() || dup.localName() != QLatin1String("dup"))
            continue;
        novoTitulo(numeroXml(dup.childText("vDup")), dup.childText("nDup"), dataXml(dup.childText("dVenc")), false);
    }
}

std::vector<ParcelaFrete> parcelasLeituraTransportadora(double total, const std::vector<ParcelaTransportadora> &regras, const QString &criterio,
                                                        int ultima, const QDate &emissao)
{
    // Splits the total by the carrier's percentages. A total of 100.00 in three parts of 33.33%
    // gives, under criterion "S", 33.33, 33.33 and a last part of 33.34, with the first approved.
    // Under another criterion each part is its own percentage, 33.33 three times, and none is
    // approved.
    std::vector<ParcelaFrete> r;
    const bool s = criterio == QLatin1String("S");
    double acumulado = 0;
    for (const ParcelaTransportadora &p : regras) {
        double valor = 0;
        // The last instalment takes what the earlier ones left, so rounding cents are not lost.
        // This needs the rules in ascending number, as the query in carregaTitulosCTe orders them:
        // a rule coming after the last one would not be subtracted.
        if (s && p.numero == ultima) {
            valor = formats::RoundHalfAwayFromZero(total - acumulado, 2);
        } else {
            valor = formats::RoundHalfAwayFromZero(p.percentual * total / 100.0, 2);
            acumulado += valor;
        }
        // A zero or negative part makes no title: with 60% and 50% of 100.00 before it, the last
        // part would be -10.00 and is dropped. A sole instalment is not approved, since ultima
        // must be above 1.
        if (valor > 0)
            r.push_back({p.numero, valor, emissao.addDays(p.diasVencimento), s && p.numero == 1 && ultima > 1});
    }
    return r;
}

void ImportacaoLegada::geraTitulosAutomaticos()
{
    if (ehNFe())
        return;
    // The proposal keeps its own rules, not the reading's: whatever the carrier's approval criterion, the
    // last instalment takes the rest and the first of several is approved, so that the titles come to the
    // document; every title bears the carrier's name.
    QString razaoSocial;
    // The call hands back the carrier's name through razaoSocial; when it makes no proposal, the
    // titles come from the document's billing group under that name.
    if (!propoeTitulosRegraTransportadora(razaoSocial))
        carregaCobrancaCTe(razaoSocial);
}

void ImportacaoLegada::carregaTitulosCTe()
{
    // The titles can be edited unless the carrier's rule generates them, in which case this is
    // turned off below.
    titulosEditaveis = true;
    const QDate emissao = dataXml(DocXMLCTe().Get_CTe().Get_infCte().Get_ide().Get_dhEmi());
    // The flag is 1 only when the category is a freight one, the carrier has a payment rule and
    // the configuration uses the freight closing. The LEFT JOIN on the instalments gives one row
    // for each, with the flag, criterion and last number repeated, so row 0 is enough for those. A
    // null category is searched as 0.
    const db::ResultSet q = consulta(
        QStringLiteral("SELECT CASE WHEN COALESCE(CAT.FRETE, 0) = 1 AND COALESCE(T.ID_TRANSP_PARAMETROS_REGRAS, 0) > 0 "
                       "             AND COALESCE(CFG.UTILIZA_FECHAMENTO_FIN_FRETE, 0) = 1 THEN 1 ELSE 0 END GERA_TITULO_FRETE_AUTO, "
                       "       P.NUMERO, P.PERCENTUAL, P.DIAS_VENCIMENTO, T.RAZAO_SOCIAL, "
                       "       COALESCE(R.CRITERIO_APROVACAO_PARCELAS, 'T') CRITERIO_APROVACAO_PARCELAS, "
                       "       (SELECT MAX(U.NUMERO) FROM KORVA_VEN.TRANSP_PARAMETROS_PARCELAS U "
                       "         WHERE U.ID_TRANSP_PARAMETROS_REGRAS = T.ID_TRANSP_PARAMETROS_REGRAS) ULTIMA_PARCELA "
                       "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT "
                       "  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR "
                       "  CROSS JOIN KORVA.CONFIG_KORVA CFG "
                       "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = F.ID_ENTIDADE "
                       "  LEFT JOIN KORVA_VEN.TRANSP_PARAMETROS_REGRAS R ON R.ID_TRANSP_PARAMETROS_REGRAS = T.ID_TRANSP_PARAMETROS_REGRAS "
                       "  LEFT JOIN KORVA_VEN.TRANSP_PARAMETROS_PARCELAS P ON P.ID_TRANSP_PARAMETROS_REGRAS = T.ID_TRANSP_PARAMETROS_REGRAS "
                       " WHERE CAT.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA "
                       " ORDER BY P.NUMERO"),
        db::Params{{QStringLiteral("CODIGO_FORNECEDOR"), codFornec},
                   {QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), SeqCategoriaEntrada.isNull() ? 0.0 : SeqCategoriaEntrada.toDouble()}});
    if (!q.isEmpty() && q.value(0, QStringLiteral("GERA_TITULO_FRETE_AUTO")).toInt() == 1) {
        titulosEditaveis = false;
        std::vector<ParcelaTransportadora> regras;
        // A rule without instalments still yields one row, whose NUMERO is null; it is skipped.
        // The list is then empty and no title is made.
        for (int i = 0; i < q.rowCount(); ++i)
            if (!q.value(i, QStringLiteral("NUMERO")).isNull())
                regras.push_back({q.value(i, QStringLiteral("NUMERO")).toInt(), numero(q.value(i, QStringLiteral("PERCENTUAL"))),
                                  q.value(i, QStringLiteral("DIAS_VENCIMENTO")).toInt()});
        for (const ParcelaFrete &p : parcelasLeituraTransportadora(numeroXml(ValorTotal).value_or(0), regras,
                                                                   q.value(0, QStringLiteral("CRITERIO_APROVACAO_PARCELAS")).toString(),
                                                                   q.value(0, QStringLiteral("ULTIMA_PARCELA")).toInt(), emissao))
            novoTitulo(p.valor, NumeroNota, p.vencimento, p.aprovado);
        // Once the rule applies, the document's billing group is not read, even if the rule
        // produced no title; reading both would charge the freight twice.
        return;
    }
    carregaCobrancaCTe(std::nullopt);
}

void ImportacaoLegada::carregaCobrancaCTe(const std::optional<QString> &razaoSocial)
{
    // The billing group: one title per dup from its own value, number and due date; without dup, the one
    // title of fat for its original value, due on the issue date. (A dup after fat is an instalment of the
    // same amount, not a title without a value.)
    const QDate emissao = dataXml(DocXMLCTe().Get_CTe().Get_infCte().Get_ide().Get_dhEmi());
    const xml::Node cobr = DocXMLCTe().Get_CTe().Get_infCte().Get_infCTeNorm().Get_cobr();
    bool algumaDup = false;
    for (xml::Node dup = cobr.child("dup"); dup.exists(); dup = dup.nextSibling()) {
        if (!dup.isElement() || dup.localName() != QLatin1String("dup"))
            continue;
        // Set as soon as one dup is seen, whatever its value, so that fat is used only when there
        // is none.
        algumaDup = true;
        // A dup without a number takes the document's, and one without a due date falls due on the
        // issue date.
        const QString nDup = dup.childText("nDup"), dVenc = dup.childText("dVenc");
        novoTitulo(numeroXml(dup.childText("vDup")), nDup.isEmpty() ? NumeroNota : nDup, dVenc.isEmpty() ? emissao : dataXml(dVenc), false,
                   razaoSocial);
    }
    if (!algumaDup && cobr.hasChild("fat"))
        novoTitulo(numeroXml(cobr.child("fat").childText("vOrig")), NumeroNota, emissao, false, razaoSocial);
}

void ImportacaoLegada::carregaDocumentosRelacionados()
{
    // In this layout both kinds of note sit under infDoc, so the same node is passed twice; the
    // older layout passes two different ones.
    const xml::Node infDoc = DocXMLCTe().Get_CTe().Get_infCte().Get_infCTeNorm().child("infDoc");
    carregaDocumentosRelacionados(infDoc, infDoc);
}

void ImportacaoLegada::carregaDocumentosRelacionados(const xml::Node &notas, const xml::Node &eletronicas)
{
    auto &t = RxMemoryDocRelacionados;
    // Emptied here as well as in carregaDocumentoXML, so that a call on its own replaces the list
    // instead of doubling it.
    t.EmptyTable();
    auto set = [&](const char *campo, const QVariant &v) { t.FieldByName(QString::fromLatin1(campo)).SetValue(v); };
    for (xml::Node nf = notas.child("infNF"); nf.exists(); nf = nf.nextSibling()) {
        if (!nf.isElement() || nf.localName() != QLatin1String("infNF"))
            continue;
        // Paper notes bring their data in the XML itself. Model "01" or "1" becomes species NF,
        // "04" or "4" becomes NFP, and another model leaves the species empty. A missing nDoc is
        // stored as null, while one that cannot be read as a number is stored as 0.
        const QString mod = nf.childText("mod");
        const QString nDoc = nf.childText("nDoc");
        t.Append();
        set("chaveacesso", QString());
        set("DataEmissao", textoDataXml(nf.childText("dEmi")));
        set("serie", nf.childText("serie"));
        set("Nota", nDoc.isEmpty() ? QVariant() : QVariant(numeroXml(nDoc).value_or(0)));
        set("Mod", mod);
        set("Valor", nf.childText("vNF"));
        set("especie", mod == QLatin1String("01") || mod == QLatin1String("1")   ? QStringLiteral("NF")
                       : mod == QLatin1String("04") || mod == QLatin1String("4") ? QStringLiteral("NFP")
                                                                                 : QString());
        t.Post();
    }
    for (xml::Node nfe = eletronicas.child("infNFe"); nfe.exists(); nfe = nfe.nextSibling()) {
        if (!nfe.isElement() || nfe.localName() != QLatin1String("infNFe"))
            continue;
        // An infNFe is read here for its key alone; date, series and number come from the
        // company's own NOTA_FISCAL row with that key. Without such a row the document is still
        // listed, with only its key, species and model filled.
        const QString chave = nfe.childText("chave");
        const db::ResultSet q = consulta(QStringLiteral("SELECT DATA_EMISSAO, SERIE, NUMERO_DOCUMENTO FROM KORVA_NFE.NOTA_FISCAL "
                                                        " WHERE CHAVE_ACESSO = :CHAVE AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                         db::Params{{QStringLiteral("CHAVE"), chave}, {QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa}});
        t.Append();
        set("chaveacesso", chave);
        if (!q.isEmpty()) {
            // The field holds text as typed in the window, so the database date is written out as
            // day, month and year, and an invalid one as an empty text.
            const QDate emissao = q.value(0, QStringLiteral("DATA_EMISSAO")).toDate();
            set("DataEmissao", emissao.isValid() ? emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString());
            set("serie", q.value(0, QStringLiteral("SERIE")));
            set("Nota", q.value(0, QStringLiteral("NUMERO_DOCUMENTO")));
        }
        set("especie", QStringLiteral("NFe"));
        set("Mod", QStringLiteral("NFe"));
        t.Post();
    }
}

// --- Tax-group readers ----------------------------------------------------------------------------------------

namespace {

void devolveIcms(const ImpostoIcms &r, QString &AliquotaICMS, QString &AliquotaICMSST, QString &BaseICMS, QString &BaseICMSST, QString &ValorICMS,
                 QString &ValorICMSST, QString &CST)
{
    AliquotaICMS = r.AliquotaICMS;
    AliquotaICMSST = r.AliquotaICMSST;
    BaseICMS = r.BaseICMS;
    BaseICMSST = r.BaseICMSST;
    ValorICMS = r.ValorICMS;
    ValorICMSST = r.ValorICMSST;
    CST = r.CST;
}

void devolvePisCofins(const ImpostoPisCofins &r, QString &Aliquota, QString &Base, QString &Valor, QString &CST)
{
    Aliquota = r.Aliquota;
    Base = r.Base;
    Valor = r.Valor;
    CST = r.CST;
}

} // namespace

// Overwrites all seven output texts, so values from a previous item cannot linger: a group without
// a CST brings them all back empty.
void retornaICMS(const xml::Node &icms, QString &AliquotaICMS, QString &AliquotaICMSST, QString &BaseICMS, QString &BaseICMSST,
                 QString &ValorICMS, QString &ValorICMSST, QString &CST)
{
    ImpostoIcms r = retornaIcmsItemNFe(icms);
    if (r.CST.isEmpty())
        r = {}; // a simplified-regime 900 group without its CSOSN is no group
    devolveIcms(r, AliquotaICMS, AliquotaICMSST, BaseICMS, BaseICMSST, ValorICMS, ValorICMSST, CST);
}

void retornaICMSCTe(const xml::Node &imp, QString &AliquotaICMS, QString &AliquotaICMSST, QString &BaseICMS, QString &BaseICMSST,
                    QString &ValorICMS, QString &ValorICMSST, QString &CST)
{
    devolveIcms(retornaIcmsCTe(imp), AliquotaICMS, AliquotaICMSST, BaseICMS, BaseICMSST, ValorICMS, ValorICMSST, CST);
}

void retornaIPI(const xml::Node &ipi, QString &AliquotaIPI, QString &BaseIPI, QString &ValorIPI, QString &CST)
{
    const ImpostoIpi r = retornaIpiItemNFe(ipi);
    AliquotaIPI = r.AliquotaIPI;
    BaseIPI = r.BaseIPI;
    ValorIPI = r.ValorIPI;
    CST = r.CST;
}

void retornaPIS(const xml::Node &pis, QString &AliquotaPIS, QString &BasePIS, QString &ValorPIS, QString &CST)
{
    devolvePisCofins(retornaPisItemNFe(pis), AliquotaPIS, BasePIS, ValorPIS, CST);
}

void retornaCOFINS(const xml::Node &cofins, QString &AliquotaCOFINS, QString &BaseCOFINS, QString &ValorCOFINS, QString &CST)
{
    devolvePisCofins(retornaCofinsItemNFe(cofins), AliquotaCOFINS, BaseCOFINS, ValorCOFINS, CST);
}

// --- Look-ups and checks ------------------------------------------------------------------------------------

std::optional<Pesquisa> pesquisaCodigoLegada(int indice, ImportacaoLegada &modelo, const QString &categoria)
{
    // Only the searches numbered 0 to 9 exist for this window; for another index the caller gets
    // no search rather than a wrong one.
    if (indice < 0 || indice > 9)
        return std::nullopt;
    // Starts from the state shared with the other import window, then switches off what this one
    // lacks. The overrides must come before pesquisaImportacao, which builds the search from the
    // state.
    EstadoPesquisa e = estadoPesquisa(modelo, categoria);
    // The older window has neither the return bulletins nor the interstate exception of the categories.
    e.solicitaBoletim = false;
    e.haBoletins = false;
    e.permiteTransporteInterestadual = false;
    // Its CFOP rule follows the supplier CFOP's direction for both kinds of document.
    e.ehNFe = true;
    return pesquisaImportacao(indice, e);
}

// Pairs the first digit of the supplier's CFOP with that of the entry: 5 needs 1, 6 needs 2 and 7
// needs 3. From 5102 an entry of 2102 returns the message and 1102 returns nothing. A supplier
// CFOP with another first digit, or a blank one, has no rule and passes.
std::optional<QString> sentidoCfopInvalido(const QString &cfopDe, const QString &cfopPara)
{
    struct Sentido
    {
        QChar de, para;
        const char *uso;
    };
    static const Sentido sentidos[] = {{u'5', u'1', "Dentro do Estado"}, {u'6', u'2', "Fora do Estado"}, {u'7', u'3', "em Exportação"}};
    // Going through a number drops blanks and leading zeros before the first digit is compared. A
    // text that is not a whole number becomes "0", so an empty entry CFOP fails against a supplier
    // CFOP in 5, 6 or 7.
    const QString de = QString::number(cfopDe.trimmed().toLongLong());
    const QString para = QString::number(cfopPara.trimmed().toLongLong());
    for (const Sentido &s : sentidos)
        if (de.startsWith(s.de) && !para.startsWith(s.para))
            return QStringLiteral("O CFOP informado ") + cfopPara
                   + QStringLiteral(" está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização ")
                   + QString::fromUtf8(s.uso) + QStringLiteral("! Por favor, verifique!");
    return std::nullopt;
}

// Returns quietly when the direction fits; otherwise it does not return, raising the text in the
// batch or showing the warning and aborting.
void validaSentidoCFOP(const QString &cfopDe, const QString &cfopPara)
{
    const std::optional<QString> texto = sentidoCfopInvalido(cfopDe, cfopPara);
    if (!texto)
        return;
    if (entry_invoice::vImportacaoMultiCTe)
        throw core::Error(*texto);
    core::MessageDlg(*texto, core::mtWarning, core::mbOK);
    core::Abort();
}

// Accepts the code if the same search that offers the CFOPs to the clerk finds it, so the check
// and the list follow one rule. A blank code passes, and nothing is checked while a document is
// being loaded.
void validaCfopPara(ImportacaoLegada &modelo, const QString &categoria, const QString &codigo)
{
    if (!modelo.Confere || codigo.trimmed().isEmpty())
        return;
    EstadoPesquisa e = estadoPesquisa(modelo, categoria);
    e.permiteTransporteInterestadual = false;
    e.ehNFe = true;
    const Pesquisa p = pesquisaNaturezas(e, codigo);
    if (!conexao().query(p.sql, parametros(p.parametros)).isEmpty())
        return;
    // The direction is tried first because its message says more: from 5102, an entry of 2102 is
    // told it is out of direction. The general text below is for codes whose direction fits but
    // which the search does not find.
    validaSentidoCFOP(e.cfopDe, codigo);
    if (entry_invoice::vImportacaoMultiCTe)
        throw core::Error(QStringLiteral("CFOP Inválido, ou não cadastrado!"));
    core::MessageDlg(QStringLiteral("CFOP Inválido, ou não cadastrado!"), core::mtWarning, core::mbOK);
    core::Abort();
}

namespace {

void validaSituacao(const QString &codigo, const QString &sql, const QString &mensagem, const QString &titulo)
{
    // An empty code passes, since the field may still be unfilled; otherwise the query, which has
    // to name its parameter :C, must find at least one row.
    if (codigo.isEmpty())
        return;
    if (!conexao().query(sql, db::Params{{QStringLiteral("C"), codigo}}).isEmpty())
        return;
    recusaImportacao(mensagem, titulo, core::MB_ICONINFORMATION);
}

} // namespace

void validaIcmsParaLegada(const QString &codigo)
{
    validaSituacao(codigo, QStringLiteral("SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :C"),
                   QStringLiteral(" - ICMS inválido."), QStringLiteral("ICMS"));
}

void validaIpiParaLegada(const QString &codigo)
{
    // Only situations of operation 'E' are accepted, so a code that the table holds solely under
    // another operation is refused as invalid; the PIS/COFINS check below does the same, while the
    // ICMS one has no such filter.
    validaSituacao(codigo, QStringLiteral("SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE OPERACAO = 'E' AND CODIGO_SITUACAO_IPI = :C"),
                   QStringLiteral(" - IPI inválido."), QStringLiteral("IPI"));
}

void validaCofinsParaLegada(const QString &codigo)
{
    validaSituacao(codigo,
                   QStringLiteral("SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE OPERACAO = 'E' AND CODIGO_SITUACAO_PIS_COFINS = :C"),
                   QStringLiteral(" - PIS/Cofins inválido."), QStringLiteral("PIS/COFINS"));
}

// --- Purchase orders ----------------------------------------------------------------------------------------

void atualizaOrdensCompraLegada(ImportacaoLegada &m)
{
    // With no order in the grid, neither the memo nor the materials are touched.
    if (m.RxMemoryOrdemCompra.IsEmpty())
        return;
    // Key 98 holds the memo's references and key 99 the grid's. Both are cleared first, or
    // references left from an earlier run would be merged in.
    globals::LimpaClausulaIn(99);
    globals::LimpaClausulaIn(98);
    for (const QString &linha : m.Memo_OrdemCompra)
        if (!linha.trimmed().isEmpty())
            globals::InsereClausulaIn(98, linha.trimmed());
    // Cleared only after its lines are stored under key 98, from where the query below brings them
    // back.
    m.Memo_OrdemCompra.clear();
    auto &t = m.RxMemoryOrdemCompra;
    const dataset::Field &numeroOrdem = t.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA"));
    for (int i = 0; i < t.RecordCount(); ++i) {
        const QString numeroDaOrdem = retornaNumeroOrdem(t.valueAt(i, numeroOrdem).toString());
        if (!numeroDaOrdem.isEmpty())
            globals::InsereClausulaIn(99, numeroDaOrdem);
    }
    // Grouping merges the two lists, so a reference found in both appears once. The order is that
    // of text: "2024/10" comes before "2024/9".
    const db::ResultSet r = consulta(QStringLiteral("SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (98, 99) AND CARACTER IS NOT NULL "
                                                    " GROUP BY CARACTER ORDER BY CARACTER"));
    for (int i = 0; i < r.rowCount(); ++i)
        m.Memo_OrdemCompra << r.value(i, 0).toString();
    // Runs after the memo has been rebuilt, so that the materials are refreshed with the merged
    // references in place.
    atualizaDadosMateriais(m);
}

void adicionaOrdemMemo(ImportacaoLegada &m, const QString &referencia)
{
    if (referencia.trimmed().isEmpty())
        return;
    // Appends without looking for duplicates; a repeated reference stays until
    // atualizaOrdensCompraLegada merges the memo with the grid.
    m.Memo_OrdemCompra << referencia.trimmed();
    atualizaDadosMateriais(m);
}

} // namespace korva::xml_import
