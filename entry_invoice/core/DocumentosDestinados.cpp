/*
 * Lists the fiscal documents issued to a company that have no entry invoice yet, and turns a
 * marked, authorised one into an entry invoice. A dataset runs the list's SQL and fills calculated
 * columns from the CT-e XML, and each row is then copied into a plain record on which colouring,
 * counting and generation work without the dataset. Generation asks the Sefaz for the document's
 * current situation, downloads a pending XML, applies the refusals and hands over to the import
 * window. Messages go through the context's callback. A refusal either logs and leaves by
 * core::Abort or, once the consultation has run, makes the generation return false.
 */
#include "entry_invoice/core/DocumentosDestinados.h"

#include "edoc/core/EdocComponentes.h"
#include "edoc/core/RetornoSefaz.h"
#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "entry_invoice/core/ManifestacaoDestinatario.h"
#include "entry_invoice/core/NotaEntradaPesquisa.h"
#include "globals/U_Strings.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"

#include <QDateTime>

#include <algorithm>

namespace korva::entry_invoice {

using namespace korva;
using db::Params;

// The callback is optional: with none set, messages are dropped and the operation goes on
// unchanged.
void ContextoDocumentos::log(const QString &texto, CorResultado cor) const
{
    if (exibeResultado)
        exibeResultado(texto, cor);
}

std::unique_ptr<fiscal::TspdNFe> ContextoDocumentos::componenteNFe(int empresa) const
{
    // A factory supplied in the context takes precedence over the default component, so the Sefaz
    // access can be replaced without touching the callers. The caller owns the result.
    return criaComponenteNFe ? criaComponenteNFe(empresa) : edoc::CriarComponenteNFe(empresa);
}

std::unique_ptr<fiscal::TspdCTe> ContextoDocumentos::componenteCTe(int empresa) const
{
    return criaComponenteCTe ? criaComponenteCTe(empresa) : edoc::CriarComponenteCTe(empresa);
}

// --- The list -----------------------------------------------------------------------------------------------

QString SQLImportaXML()
{
    // The final date is exclusive: the parameter takes the day after the last one wanted, so
    // documents issued at any hour of that last day are included. The MAX subselect keeps just the
    // latest manifest event of a key and the MIN subselect a single stored XML, so neither
    // multiplies rows. XML_CTE stays null unless the row is a CT-e. ORDER BY 2 is positional and
    // means ID_MDECONSULTARETORNO; a column inserted before it would change the order of the list.
    return QStringLiteral(
        "SELECT DISTINCT /*PRG#1753*/ 0 AS MARCA, MDE.ID_MDECONSULTARETORNO, MDE.CHAVE, MDE.SITUACAO_NFE AS SITUACAO, MDE.SERIE, MDE.NNF,\n"
        "       MDE.CNPJ_EMITENTE, COALESCE(MDE.NOME_EMITENTE, F.RAZAO_SOCIAL, '<NÃO IDENTIFICADO>') AS NOME_MDE, MDE.VALOR_TOTAL AS VALOR_MDE,\n"
        "       CASE WHEN MDE.TIPO_CONSULTA = 'CTE' THEN\n"
        "         (SELECT X.ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE X WHERE X.ID_MDE_XMLNFE =\n"
        "            (SELECT MIN(X2.ID_MDE_XMLNFE) FROM KORVA_FIS.MDE_XMLNFE X2\n"
        "              WHERE X2.CHAVE_ACESSO = MDE.CHAVE AND X2.ARQUIVO_XML IS NOT NULL)) END AS XML_CTE,\n"
        "       MDE.DHEMI AS DTEMISSAO, MDE.HANDLE, MDE.TIPO_CONSULTA AS ESPECIE,\n"
        "       CASE WHEN MDE.XML_DOWNLOAD = 'S' THEN 'Sim' ELSE 'Não' END AS XML,\n"
        "       'Não' AS CADASTRADO, UE.EVENTO,\n"
        "       CASE WHEN UE.EVENTO IN ('1', 'CO') THEN 'Confirmação da Operação'\n"
        "            WHEN UE.EVENTO IN ('2', 'CC') THEN 'Ciência da Operação'\n"
        "            WHEN UE.EVENTO IN ('3', 'DO') THEN 'Desconhecimento'\n"
        "            WHEN UE.EVENTO IN ('4', 'OR') THEN 'Operação não Realizada'\n"
        "            WHEN UE.EVENTO = 'X' THEN 'Desacordo'\n"
        "            WHEN UE.EVENTO = 'CX' THEN 'Cancelamento Desacordo' END AS MDEDESCRICAO,\n"
        "       MDE.ARQUIVO_XML_INVALIDO, MDE.CIENCIAOPERACAO_CONFIRMADA,\n"
        "       CASE WHEN UE.ID_HISTORICO_MANIFESTO IS NULL THEN 'Não' WHEN UE.EVENTO = '1' THEN 'Sim/Confirmado' ELSE 'Sim' END AS MDE,\n"
        "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_MULTICTE IM WHERE IM.CTE_CHAVE_ACESSO = MDE.CHAVE) THEN 'Sim' ELSE 'Não' END\n"
        "         AS MULTICTE,\n"
        "       COALESCE(MDE.IGNORAR_IMPORTACAO, 0) AS IGNORAR_IMPORTACAO, MDE.NSU, MDE.CODIGO_EMPRESA\n"
        "  FROM KORVA_FIS.MDE_CONSULTARETORNO MDE\n"
        "  LEFT JOIN KORVA_NFE.HISTORICO_MANIFESTO UE ON UE.ID_HISTORICO_MANIFESTO =\n"
        "       (SELECT MAX(H.ID_HISTORICO_MANIFESTO) FROM KORVA_NFE.HISTORICO_MANIFESTO H WHERE H.CHAVE_ACESSO = MDE.CHAVE)\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CGC = KORVA.SO_NUMERO(MDE.CNPJ_EMITENTE)\n" // the stored CNPJ may end in a carriage return
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CGC = MDE.CNPJ_EMITENTE\n"
        " WHERE MDE.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND (:ELIMINAR_FILTRO_DATA = 1 OR (MDE.DHEMI >= :DATA_INICIAL AND MDE.DHEMI < :DATA_FINAL_SEGUINTE))\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA NE WHERE NE.CHAVE_ACESSO_NFE = MDE.CHAVE)\n"
        "   AND COALESCE(MDE.IGNORAR_IMPORTACAO, 0) = :IGNORAR_IMPORTACAO\n"
        "/*FILTRO*/\n"
        " ORDER BY 2 DESC");
}

// Reads issuer and service value from a CT-e. Blank text, or a root that is neither a CTe nor a
// cteProc holding one, gives an empty result, which the caller takes as a sign to keep the row's
// own columns.
EmitenteCte LeEmitenteCte(const QString &texto)
{
    EmitenteCte e;
    if (texto.trimmed().isEmpty())
        return e;
    try {
        const xml::Document doc = xml::Document::parse(texto.toUtf8());
        const xml::Node raiz = doc.documentElement();
        // cteProc/CTe/infCte, or a CTe stored without its processing envelope.
        const xml::Node cte = raiz.localName() == QLatin1String("cteProc") ? raiz.child("CTe") : raiz;
        if (cte.localName() != QLatin1String("CTe"))
            return e;
        const xml::Node inf = cte.child("infCte");
        e.cnpj = inf.child("emit").childText("CNPJ");
        e.nome = inf.child("emit").childText("xNome");
        e.valor = inf.child("vPrest").childText("vTPrest");
    } catch (const core::Error &) {
        // Returns a fresh object rather than the half-filled one, so an XML that fails midway
        // contributes nothing. Because this runs while the list calculates its rows, one
        // unreadable document must not stop the others from showing.
        return EmitenteCte{};
    }
    return e;
}

// Leaves the query closed with the list's SQL in place; parameters are set and the query opened
// afterwards.
void PreparaImportaXML(dataset::Query &query)
{
    query.Close();
    query.SQL().SetText(SQLImportaXML());
    query.SetCachedUpdates(true);
    // The same query may be prepared more than once. The presence of CNPJ stands for the four
    // calculated fields, so they are added just once and must stay together in this block.
    if (!query.FindField(QStringLiteral("CNPJ"))) {
        query.AddCalculatedField(QStringLiteral("CNPJ"), dataset::ftString, 20);
        query.AddCalculatedField(QStringLiteral("NOMEEMITENTE"), dataset::ftString, 100);
        query.AddCalculatedField(QStringLiteral("VALORTOTAL"), dataset::ftFloat);
        query.AddCalculatedField(QStringLiteral("NSU_COMPLETO"), dataset::ftString, 15);
    }
    // For CNPJ and name the XML wins over the row when it has a value. The handler relies on the
    // column names of SQLImportaXML, so renaming one there breaks it here.
    query.OnCalcFields = [](dataset::DataSet &ds) {
        const bool cte = ds.FieldByName(QStringLiteral("ESPECIE")).AsString().trimmed().toUpper() == QLatin1String("CTE");
        const EmitenteCte e = cte ? LeEmitenteCte(ds.FieldByName(QStringLiteral("XML_CTE")).AsString()) : EmitenteCte{};
        const QVariant cnpj = ds.FieldByName(QStringLiteral("CNPJ_EMITENTE")).Value();
        ds.FieldByName(QStringLiteral("CNPJ")).SetValue(e.cnpj.isEmpty() ? cnpj : QVariant(e.cnpj));
        const QVariant nome = ds.FieldByName(QStringLiteral("NOME_MDE")).Value();
        ds.FieldByName(QStringLiteral("NOMEEMITENTE")).SetValue(e.nome.isEmpty() ? nome : QVariant(e.nome));
        const QVariant valor = ds.FieldByName(QStringLiteral("VALOR_MDE")).Value();
        // The precedence is reversed for the value: the row's amount wins, and the XML is used
        // just when the row has null. A null row with "1500.00" in the XML shows 1500, while a
        // stored 0 stays 0.
        ds.FieldByName(QStringLiteral("VALORTOTAL")).SetValue(!valor.isNull() || e.valor.isEmpty() ? valor : QVariant(e.valor.toDouble()));
        const QVariant nsu = ds.FieldByName(QStringLiteral("NSU")).Value();
        // Pads with zeros on the left to 15 characters, so 12345 becomes 000000000012345; a null
        // NSU stays null instead of turning into fifteen zeros.
        ds.FieldByName(QStringLiteral("NSU_COMPLETO")).SetValue(nsu.isNull() ? QVariant() : QVariant(nsu.toString().rightJustified(15, QLatin1Char('0'))));
    };
}

// The SQL compares this parameter for equality, so the list shows either the ignored documents or
// the others, not both together. It needs the list's SQL already set, because the parameter comes
// from that text.
void IgnoradosImportaXML(dataset::Query &query, bool exibirIgnorados)
{
    dataset::Param &p = query.ParamByName(QStringLiteral("IGNORAR_IMPORTACAO"));
    p.SetDataType(dataset::ftInteger);
    p.SetValue(exibirIgnorados ? 1 : 0);
}

// Takes a snapshot of the current row; later changes to the dataset do not reach it. Text columns
// missing from the dataset become empty strings, while those read through FieldByName are expected
// to exist.
DocumentoDestinado DocumentoDaLinha(const dataset::DataSet &lista)
{
    auto texto = [&lista](const char *campo) {
        const dataset::Field *f = lista.FindField(QString::fromLatin1(campo));
        return f ? f->AsString() : QString();
    };
    DocumentoDestinado d;
    d.marca = int(lista.FieldByName(QStringLiteral("MARCA")).AsInteger());
    d.idMdeConsultaRetorno = lista.FieldByName(QStringLiteral("ID_MDECONSULTARETORNO")).AsInteger();
    d.chave = texto("CHAVE");
    d.situacao = texto("SITUACAO");
    // Normalised here so that later code can compare with "NFE" and "CTE" exactly. The situation
    // is not normalised, and the count of authorised documents compares it as stored.
    d.especie = texto("ESPECIE").trimmed().toUpper();
    d.xml = texto("XML");
    d.evento = texto("EVENTO");
    d.mdeDescricao = texto("MDEDESCRICAO");
    d.mde = texto("MDE");
    d.cadastrado = texto("CADASTRADO");
    d.cienciaConfirmada = texto("CIENCIAOPERACAO_CONFIRMADA");
    d.nnf = lista.FieldByName(QStringLiteral("NNF")).Value();
    d.nsuCompleto = texto("NSU_COMPLETO");
    d.codigoEmpresa = lista.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    return d;
}

// The rules are tried in order and the first match decides. For example, an authorised document
// with MDE "Sim", event "2", confirmed awareness "S" and no XML is Fucsia; once its XML is there
// the same document falls through to Azul. The texts compared are the literals produced by the
// CASE expressions of SQLImportaXML, accents included, so both places must change together.
CorDocumento CorDocumentoDestinado(const DocumentoDestinado &d)
{
    if (d.situacao.toUpper() != QLatin1String("AUTORIZADA"))
        return {CorDocumento::Preto, true};
    const bool naoCadastrado = d.cadastrado == QStringLiteral("Não");
    const bool semXml = d.xml == QStringLiteral("Não");
    const bool ciencia = d.cienciaConfirmada == QLatin1String("S");
    const bool mdeSim = d.mde == QLatin1String("Sim");
    const bool mdeConfirmado = d.mde == QLatin1String("Sim/Confirmado");
    const QString &e = d.evento;
    if (d.mde == QStringLiteral("Não") && semXml && naoCadastrado && d.cienciaConfirmada == QLatin1String("N"))
        return {CorDocumento::Vermelho, false};
    if (mdeSim && semXml && naoCadastrado && (e == QLatin1String("2") || e == QLatin1String("CC")) && ciencia)
        return {CorDocumento::Fucsia, false};
    if (mdeConfirmado && semXml && naoCadastrado && (e == QLatin1String("1") || e == QLatin1String("CO")) && ciencia)
        return {CorDocumento::Verde, false};
    if (mdeSim && semXml && naoCadastrado && QStringList{"3", "4", "DO", "OR"}.contains(e) && ciencia)
        return {CorDocumento::Preto, false};
    // With the XML present the event no longer matters: confirmation, awareness and refusal events
    // share this colour.
    if ((mdeSim || mdeConfirmado) && d.xml == QLatin1String("Sim") && naoCadastrado && ciencia)
        return {CorDocumento::Azul, false};
    if ((mdeSim || mdeConfirmado) && d.cienciaConfirmada == QLatin1String("N"))
        return {CorDocumento::Vermelho, false};
    // Reached by combinations no rule names, such as a document without a manifest whose XML is
    // already stored, or event "X" without an XML.
    return {};
}

// Holds the same code table as the MDEDESCRICAO column of SQLImportaXML: numeric and letter codes
// are synonyms. A new event has to be added in both. An unknown or blank code gives an empty text.
QString DescricaoEventoManifesto(const QString &evento)
{
    const QString e = evento.trimmed();
    if (e == QLatin1String("1") || e == QLatin1String("CO"))
        return QStringLiteral("Confirmação da Operação");
    if (e == QLatin1String("2") || e == QLatin1String("CC"))
        return QStringLiteral("Ciência da Operação");
    if (e == QLatin1String("3") || e == QLatin1String("DO"))
        return QStringLiteral("Desconhecimento");
    if (e == QLatin1String("4") || e == QLatin1String("OR"))
        return QStringLiteral("Operação não Realizada");
    if (e == QLatin1String("X"))
        return QStringLiteral("Desacordo");
    if (e == QLatin1String("CX"))
        return QStringLiteral("Cancelamento Desacordo");
    return {};
}

// --- Marks --------------------------------------------------------------------------------------------------

int ContaSelecionados(const std::vector<DocumentoDestinado> &documentos)
{
    return int(std::count_if(documentos.begin(), documentos.end(), [](const DocumentoDestinado &d) { return d.marca == 1; }));
}

// GeraNotaEntrada searches with this same condition after checking that the count is one; changing
// the condition here alone would let that search find nothing.
int ContaSelecionadosAutorizados(const std::vector<DocumentoDestinado> &documentos)
{
    return int(std::count_if(documentos.begin(), documentos.end(),
                             [](const DocumentoDestinado &d) { return d.marca == 1 && d.situacao == QLatin1String("AUTORIZADA"); }));
}

// Tells whether a marked document is of another kind than the one given. With nothing marked the
// answer is false.
bool EspecieMisturada(const std::vector<DocumentoDestinado> &documentos, const QString &especie)
{
    return std::any_of(documentos.begin(), documentos.end(), [&](const DocumentoDestinado &d) {
        return d.marca == 1 && d.especie.compare(especie.trimmed(), Qt::CaseInsensitive) != 0;
    });
}

// --- Small routines -----------------------------------------------------------------------------------------

QString ApenasDigitos(const QString &texto)
{
    QString r;
    // Compares with the ASCII range on purpose of the result: QChar::isDigit would also let digits
    // of other scripts through.
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

QString DescricaoSituacaoSefaz(const QString &letra)
{
    if (letra == QLatin1String("A"))
        return QStringLiteral("AUTORIZADA");
    if (letra == QLatin1String("C"))
        return QStringLiteral("CANCELADA");
    // Whatever is neither "A" nor "C" ends here, an empty letter included.
    return QStringLiteral("DENEGADA");
}

QString RetornaUFPorCodigoSefaz(db::Connection &conexao, int codigo)
{
    return conexao.scalar(QStringLiteral("select uf from korva_mat.estado where codigo_orgao_sefaz = :pcodigo_orgao_sefaz"),
                          Params{}.set(QStringLiteral("pcodigo_orgao_sefaz"), codigo))
        .toString();
}

QString RetornaCodigoSefazPorUF(db::Connection &conexao, const QString &uf)
{
    return conexao.scalar(QStringLiteral("select codigo_orgao_sefaz from korva_mat.estado where uf = :puf"), Params{}.set(QStringLiteral("puf"), uf))
        .toString();
}

namespace {

bool todosIguais(const QString &digitos)
{
    // An empty text counts as all equal: all_of does not call the predicate then, so front() is
    // not evaluated on an empty string.
    return std::all_of(digitos.begin(), digitos.end(), [&](QChar c) { return c == digitos.front(); });
}

} // namespace

bool CnpjValido(const QString &cnpj)
{
    // Fourteen zeros satisfy the check-digit arithmetic, so a repeated digit is refused
    // separately.
    return fiscal::cnpjValido(cnpj) && !todosIguais(cnpj);
}

bool CpfValido(const QString &cpf)
{
    // Repeated digits have to be excluded by hand because their check digits come out right: for
    // 111111111 the weighted sum is 54, remainder 10, digit 1, and the second digit is 1 again.
    if (cpf.size() != 11 || ApenasDigitos(cpf) != cpf || todosIguais(cpf))
        return false;
    const QString d1 = globals::DigitoModulo11(cpf.left(9), 11, false);
    // The second digit is computed over the first nine plus the first check digit, so this order
    // cannot be swapped.
    const QString d2 = globals::DigitoModulo11(cpf.left(9) + d1, 11, false);
    return cpf.right(2) == d1 + d2;
}

// In the 44-digit access key the issuer follows the two digits of the state and the four of year
// and month, hence 14 digits from index 6. An issuer with a CPF is padded there with three zeros,
// which puts the 11 digits at index 9. CNPJ is tried first; when neither validates, the raw 14
// digits are returned, so a result is no proof of a valid number.
QString EmitenteDaChave(const QString &chave)
{
    const QString cnpj = chave.mid(6, 14);
    if (CnpjValido(cnpj))
        return cnpj;
    const QString cpf = chave.mid(9, 11);
    if (chave.mid(6, 3) == QLatin1String("000") && CpfValido(cpf))
        return cpf;
    return cnpj;
}

SituacaoConsulta SituacaoPorStatusConsulta(const QString &cStat)
{
    const QString s = cStat.trimmed();
    if (s == QLatin1String("100") || s == QLatin1String("150"))
        return SituacaoConsulta::Autorizada;
    if (QStringList{"101", "135", "151", "155", "653"}.contains(s))
        return SituacaoConsulta::Cancelada;
    if (QStringList{"110", "205", "301", "302", "303"}.contains(s))
        return SituacaoConsulta::Denegada;
    // An empty or unlisted status is a failure, so an unanswered consultation never passes as an
    // authorisation.
    return SituacaoConsulta::Falha;
}

// Returns the layout version of an XML. The `versao` argument is the fallback for an NF-e alone;
// the other kinds are parsed, and a parse error goes on to the caller.
QString RetornaVersaoXml(const QString &texto, const QString &especie, const QString &versao)
{
    if (especie.trimmed().toUpper() == QLatin1String("NFE")) {
        QString v = versao;
        // A plain text search without parsing, where the last candidate found wins: a text holding
        // both 3.10 and 4.00 yields 4.00. A new layout version must be added after the older ones.
        for (const char *candidata : {"2.00", "3.10", "4.00"})
            if (texto.contains(QStringLiteral("versao=\"%1\"").arg(QLatin1String(candidata))))
                v = QLatin1String(candidata);
        return v;
    }
    const xml::Document doc = xml::Document::parse(texto.toUtf8());
    const xml::Node raiz = doc.documentElement();
    // The cash-transport guide gets its own exception type so that versaoDocumento can tell it
    // from an ordinary reading error.
    if (raiz.localName() == QLatin1String("GTVeProc"))
        throw ErroGTVe();
    const xml::Node cte = raiz.localName() == QLatin1String("cteProc") ? raiz.child("CTe") : raiz;
    const QString v = cte.child("infCte").attribute("versao");
    // The version on infCte is preferred; the root's attribute serves when it has none.
    return v.isEmpty() ? raiz.attribute("versao") : v;
}

// A value of 1 moves the document to the ignored listing and 0 brings it back, as SQLImportaXML
// filters on this column and reads null as 0.
void IgnorarImportacao(db::Connection &conexao, qint64 id, int valor)
{
    conexao.execute(QStringLiteral("UPDATE korva_fis.mde_consultaretorno SET ignorar_importacao = :VALOR WHERE id_mdeconsultaretorno = :ID"),
                    Params{}.set(QStringLiteral("VALOR"), valor).set(QStringLiteral("ID"), id));
}

// --- Generating the entry invoice ------------------------------------------------------------------------------

namespace {

const QString kVersaoNaoSuportada = QStringLiteral("Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe!");

// Callers rely on this not returning: they carry no return or else after it. Inside the try block
// of ImportaDocumentoDestinado the abort is caught again, so the reason is followed there by a
// second, general line.
[[noreturn]] void recusa(const ContextoDocumentos &ctx, const QString &texto)
{
    ctx.log(texto, CorResultado::Vermelho);
    core::Abort();
}

// The version of the document, with a cash-transport guide flagged invalid, ignored and refused.
QString versaoDocumento(db::Connection &conexao, const ContextoDocumentos &ctx, const DocumentoDestinado &d, const QString &xml)
{
    try {
        return RetornaVersaoXml(xml, d.especie);
    } catch (const ErroGTVe &) {
        ctx.log(QStringLiteral("Erro ao importar XML - Tipo GTVe!"), CorResultado::Vermelho);
        // The ignore flag takes the row out of the normal listing at the next search. The
        // situation 'GTVe' also keeps it from counting as authorised if it is marked in the
        // ignored listing.
        conexao.execute(QStringLiteral("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET SITUACAO_NFE = 'GTVe', ARQUIVO_XML_INVALIDO = 'S', "
                                       "IGNORAR_IMPORTACAO = 1 WHERE ID_MDECONSULTARETORNO = :ID"),
                        Params{}.set(QStringLiteral("ID"), d.idMdeConsultaRetorno));
        ctx.log(QStringLiteral("Chave de Acesso Removida da Listagem, Clique no botão Localizar para atualizar!"), CorResultado::Preto);
        core::Abort();
    }
}

QString ufEmpresa(db::Connection &conexao, double empresa)
{
    return conexao.scalar(QStringLiteral("SELECT UF FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"), Params{}.set(QStringLiteral("E"), empresa)).toString();
}

} // namespace

// Works in two stages. Reading the XML, checking its version and loading it into the window run
// inside the try, where a failure is logged with the access key; the duplicate and supplier checks
// follow, since the supplier is looked up by the issuer the loaded window reports. The window is
// declared outside the try because both stages use it.
void ImportaDocumentoDestinado(db::Connection &conexao, const ContextoDocumentos &ctx, const DocumentoDestinado &d)
{
    const QString chave = d.chave.trimmed();
    const double empresa = ctx.codigoEmpresa;
    std::unique_ptr<JanelaImportacaoXml> janela;
    QString xml;
    try {
        const QVariant arquivo = conexao.scalar(
            QStringLiteral("SELECT X.ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE X WHERE X.ID_MDE_XMLNFE = "
                           "(SELECT MIN(X2.ID_MDE_XMLNFE) FROM KORVA_FIS.MDE_XMLNFE X2 WHERE X2.CHAVE_ACESSO = :CHAVE AND X2.ARQUIVO_XML IS NOT NULL)"),
            Params{}.set(QStringLiteral("CHAVE"), chave));
        // Without a stored XML there is nothing to import; the abort lands in the catch below,
        // which writes the message.
        if (arquivo.isNull())
            core::Abort();
        xml = arquivo.toString();
        const QString versao = versaoDocumento(conexao, ctx, d, xml);
        if (d.especie == QLatin1String("CTE") && versao != QLatin1String("4.00") && versao != QLatin1String("3.00"))
            recusa(ctx, kVersaoNaoSuportada);
        if (d.especie == QLatin1String("NFE") && versao != QLatin1String("4.00"))
            recusa(ctx, kVersaoNaoSuportada + QStringLiteral(" Chave de Acesso: ") + chave);
        janela = CriaImportacaoXml(ctx.owner);
        janela->SetCodigoEmpresa(empresa);
        if (d.especie == QLatin1String("NFE"))
            janela->SetUfEmpresa(ufEmpresa(conexao, empresa));
        janela->SetChaveAcesso(chave);
        janela->SetXML(xml.toUtf8());
        janela->ExecutaWS(d.especie);
    } catch (...) {
        const std::exception_ptr erro = std::current_exception();
        // A silent abort carries no useful text for the user, so a fixed sentence takes its place;
        // other exceptions show their own message. Both leave as an abort, the reason having been
        // logged already.
        const QString texto = core::isSilentAbort(erro) ? QStringLiteral("a importação foi interrompida e nada do documento foi gravado") : core::exceptionMessage(erro);
        ctx.log(QStringLiteral("Erro ao importar XML: ") + texto + QStringLiteral(" - Chave de Acesso: ") + chave, CorResultado::Vermelho);
        core::Abort();
    }
    if (d.especie == QLatin1String("NFE")) {
        // The listing already excludes entered documents, but only as of the moment it was opened;
        // this query catches an invoice entered since then for the same company.
        const db::ResultSet existe = conexao.query(
            QStringLiteral("SELECT NOTA_ENTRADA, DATA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :EMPRESA AND CHAVE_ACESSO_NFE = :CHAVE"),
            Params{}.set(QStringLiteral("EMPRESA"), empresa).set(QStringLiteral("CHAVE"), chave));
        if (!existe.isEmpty())
            recusa(ctx, QStringLiteral("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\rDocumento: ") +
                            existe.value(0, 0).toString() + QStringLiteral("\rData de Entrada: ") +
                            existe.value(0, 1).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\rChave de Acesso: ") + chave);
        // MIN always returns one row: the lowest code when several suppliers share the number, and
        // null when there is none, which is what the test below relies on.
        const QVariant fornecedor = conexao.scalar(QStringLiteral("SELECT MIN(F.CODIGO_FORNECEDOR) FROM KORVA_MAT.FORNECEDOR F "
                                                                  "JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE WHERE E.CPF_CNPJ = :CGC"),
                                                   Params{}.set(QStringLiteral("CGC"), janela->CNPJEmitente()));
        if (fornecedor.isNull())
            recusa(ctx, QStringLiteral("Fornecedor não cadastrado! Chave de Acesso: ") + chave);
        janela->SetCodigoFornecedor(fornecedor.toDouble());
    }
    janela->SetCodigoEmpresa(empresa);
    janela->SetChaveAcesso(chave);
    janela->SetEspecie(d.especie);
    janela->ShowModal();
}

// Refusals before the consultation leave by core::Abort; later ones are logged and return false.
// True means that the import window was shown and closed, not that an invoice was saved.
bool GeraNotaEntrada(db::Connection &conexao, const ContextoDocumentos &ctx, const std::vector<DocumentoDestinado> &documentos)
{
    const int autorizados = ContaSelecionadosAutorizados(documentos);
    if (autorizados == 0)
        recusa(ctx, QStringLiteral("Nenhuma nota foi selecionada para gerar a entrada!"));
    if (autorizados > 1) {
        const QString texto = QStringLiteral("Não é permitido selecionar mais que 1 nota simultaneamente!");
        ctx.log(texto, CorResultado::Vermelho);
        core::MessageDlg(texto, core::mtWarning, core::mbOK);
        core::Abort();
    }
    // Work of another operation left open is neither committed nor lost here: the user finishes it first.
    if (conexao.inTransaction())
        recusa(ctx, QStringLiteral("Há uma gravação em andamento nesta sessão; conclua-a antes de gerar a nota de entrada."));
    // Cleared only after the preconditions hold, so a refused call leaves the previous messages on
    // display.
    if (ctx.limpaResultado)
        ctx.limpaResultado();

    // The result is dereferenced without comparing it with end(): at this point exactly one
    // document satisfies this condition.
    const auto it = std::find_if(documentos.begin(), documentos.end(),
                                 [](const DocumentoDestinado &d) { return d.marca == 1 && d.situacao == QLatin1String("AUTORIZADA"); });
    DocumentoDestinado d = *it;
    const QString chave = d.chave;
    const bool nfe = d.especie == QLatin1String("NFE");
    bool aborta = false;
    // Starts as a failure, so a document that is neither NF-e nor CT-e, and is therefore not
    // consulted, is refused further down instead of being imported.
    SituacaoConsulta situacao = SituacaoConsulta::Falha;
    QString motivo;
    if (nfe || d.especie == QLatin1String("CTE")) {
        // Issuer and state are taken from the key itself, not from the row: the first two digits
        // are the state's code, so a key starting with 35 looks up the state stored under code 35.
        const QString emitente = EmitenteDaChave(chave);
        const QString uf = RetornaUFPorCodigoSefaz(conexao, chave.left(2).toInt());
        QString retorno;
        if (nfe) {
            const std::unique_ptr<fiscal::TspdNFe> c = ctx.componenteNFe(int(ctx.codigoEmpresa));
            ctx.log(QStringLiteral("Consultando situação da NFe na Sefaz."), CorResultado::Preto);
            c->CNPJ = emitente;
            c->UF = uf;
            retorno = c->ConsultarNF(chave);
        } else {
            const std::unique_ptr<fiscal::TspdCTe> c = ctx.componenteCTe(int(ctx.codigoEmpresa));
            ctx.log(QStringLiteral("Consultando situação do CTe na Sefaz."), CorResultado::Preto);
            c->CNPJ = emitente;
            c->UF = uf;
            retorno = c->ConsultarCT(chave);
        }
        const edoc::TRetornoManager r = edoc::LerRetornoConsultaSituacao(retorno);
        situacao = SituacaoPorStatusConsulta(r.situacao);
        motivo = r.descricaoSituacao;
    }
    if (situacao == SituacaoConsulta::Cancelada) {
        // The new situation is stored so that the document no longer counts as authorised once the
        // list is read again.
        conexao.execute(QStringLiteral("update korva_fis.mde_consultaretorno set situacao_nfe = 'CANCELADA' where ID_MDECONSULTARETORNO = :ID_MDECONSULTARETORNO"),
                        Params{}.set(QStringLiteral("ID_MDECONSULTARETORNO"), d.idMdeConsultaRetorno));
        ctx.log((nfe ? QStringLiteral("Essa NFe foi cancelada na SEFAZ! Chave de acesso: ") : QStringLiteral("Esse CTe foi cancelado na SEFAZ! Chave de acesso: ")) + chave,
                CorResultado::Vermelho);
        aborta = true;
    }
    // The download waits for a confirmed authorisation. The import afterwards reads the XML from
    // the database, so an incomplete download has to stop the generation here.
    if (!aborta && d.xml == QStringLiteral("Não") && situacao == SituacaoConsulta::Autorizada) {
        ctx.log(QStringLiteral("Buscando xml pendente de importação."), CorResultado::Preto);
        aborta = !BaixaXmlDocumento(conexao, ctx, d).completo;
    }
    // A cancelled document has already set `aborta` and is not reported twice.
    if (!aborta && situacao != SituacaoConsulta::Autorizada) {
        // A denied document, or a consultation that did not say the document is authorised.
        ctx.log(motivo.isEmpty() ? QStringLiteral("A Sefaz não confirmou a autorização do documento. Chave de acesso: ") + chave : motivo,
                CorResultado::Vermelho);
        aborta = true;
    }
    if (!aborta) {
        const QString cancelada = VerificaNotaCancelada(d.situacao);
        if (!cancelada.isEmpty()) {
            ctx.log(cancelada + QStringLiteral(" Chave de acesso: ") + chave, CorResultado::Vermelho);
            aborta = true;
        }
    }
    // "CX", the cancellation of a disagreement, is absent from the list on purpose of the check's
    // result: such a document passes, as do confirmation, awareness and no event at all.
    if (!aborta && QStringList{"3", "4", "DO", "OR", "X"}.contains(d.evento.trimmed())) {
        ctx.log(QStringLiteral("Não é permitido gerar entrada quando o evento do Manifesto é \"Desconhecimento da Operação\", \"Operação não "
                               "realizada\" ou \"Desacordo(CTe)\"! Chave de acesso: ") +
                    chave,
                CorResultado::Vermelho);
        aborta = true;
    }
    if (!aborta) {
        // Failures inside leave as exceptions, so the lines after this call run just when the
        // window has closed normally.
        ImportaDocumentoDestinado(conexao, ctx, d);
        aborta = false;
    }
    return !aborta;
}

} // namespace korva::entry_invoice
