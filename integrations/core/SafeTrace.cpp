/*
 * Gathers an order's boxes and carcass entries from the database, turns them into XML, stores that
 * XML and sends it to a SOAP service. EnviarRomaneioSafeTrace drives the rest: for each eligible
 * order of a shipping list it builds a document tree, optionally saves the serialized text, and
 * sends what is stored. The database is the hand-over point, since the sending step reads the
 * saved XML and not the tree in memory. The query functions and their readers are tied by column
 * position, so both sides must change together. Failures become core::Error with a prefix naming
 * the stage, and a failed send also queues a notification.
 */
#include "integrations/core/SafeTrace.h"

#include "globals/U_Strings.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/soap/InvocationRegistry.h"
#include "platform/soap/SoapClient.h"
#include "platform/soap/SoapValue.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <exception>

namespace korva::integrations {

using db::Params;
using db::ParamType;

// --- Documents ----------------------------------------------------------------------------------------------

namespace {

// Writes one child element. A blank value still gives an element, as in <sexo/>, so the reader
// finds the tag whether or not there is data. Non-blank text is escaped by the writer, so "A & B"
// goes out as "A &amp; B" and callers must pass raw text.
void texto(QXmlStreamWriter &w, const char *nome, const QString &valor)
{
    if (valor.isEmpty())
        w.writeEmptyElement(QString::fromLatin1(nome));
    else
        w.writeTextElement(QString::fromLatin1(nome), valor);
}

// Zero stands for "no number" here and gives an empty element. That fits numeroDe, which returns 0
// for text it can't read, so a product code that isn't numeric ends up blank instead of "0".
void inteiro64(QXmlStreamWriter &w, const char *nome, qint64 valor)
{
    texto(w, nome, valor == 0 ? QString() : QString::number(valor));
}

// Unlike inteiro64, zero is a real value here and is written as "0", so an animal with no teeth
// counted shows <qtdeDentes>0</qtdeDentes>.
void inteiro32(QXmlStreamWriter &w, const char *nome, qint32 valor)
{
    w.writeTextElement(QString::fromLatin1(nome), QString::number(valor));
}

// The elements go out in the order of these calls. Here loteDesossa is a plain text element,
// whereas escreveCaixa writes an element of the same name with a child inside it.
void escreveEntrada(QXmlStreamWriter &w, const entrada &e)
{
    w.writeStartElement(QStringLiteral("entrada"));
    inteiro32(w, "codigoArquivo", e.codigoArquivo);
    texto(w, "numeroPedido", e.numeroPedido);
    texto(w, "dataAbate", e.dataAbate);
    texto(w, "loteAbate", e.loteAbate);
    texto(w, "sequencialAbateLote", e.sequencialAbateLote);
    texto(w, "sexo", e.sexo);
    texto(w, "idBanda", e.idBanda);
    inteiro32(w, "qtdeDentes", e.qtdeDentes);
    texto(w, "acabamento", e.acabamento);
    texto(w, "pesoCarcacaQuente", e.pesoCarcacaQuente);
    texto(w, "dataDesossa", e.dataDesossa);
    texto(w, "loteDesossa", e.loteDesossa);
    texto(w, "nomeQuarto", e.nomeQuarto);
    texto(w, "sifFrigorifico", e.sifFrigorifico);
    texto(w, "razaosocialFrigorifico", e.razaosocialFrigorifico);
    texto(w, "cnpjFrigorifico", e.cnpjFrigorifico);
    texto(w, "ufFrigorifico", e.ufFrigorifico);
    texto(w, "municipioFrigorifico", e.municipioFrigorifico);
    texto(w, "nomePropriedade", e.nomePropriedade);
    texto(w, "razaoSocialPropriedade", e.razaoSocialPropriedade);
    texto(w, "cnpjPropriedade", e.cnpjPropriedade);
    texto(w, "ufPropriedade", e.ufPropriedade);
    texto(w, "nirfPropriedade", e.nirfPropriedade);
    texto(w, "municipioPropriedade", e.municipioPropriedade);
    texto(w, "latitudePropriedade", e.latitudePropriedade);
    texto(w, "longitudePropriedade", e.longitudePropriedade);
    texto(w, "CAR", e.CAR);
    texto(w, "codPropriedade", e.codPropriedade);
    texto(w, "nfPropriedade", e.nfPropriedade);
    texto(w, "GTA", e.GTA);
    texto(w, "sifDesossa", e.sifDesossa);
    w.writeEndElement();
}

void escreveCaixa(QXmlStreamWriter &w, const caixa &c)
{
    w.writeStartElement(QStringLiteral("caixa"));
    inteiro32(w, "codigoArquivo", c.codigoArquivo);
    texto(w, "numeroPedido", c.numeroPedido);
    inteiro64(w, "codigoProduto", c.codigoProduto);
    texto(w, "nomeProduto", c.nomeProduto);
    texto(w, "pesoLiquidoProduto", c.pesoLiquidoProduto);
    texto(w, "idCaixa", c.idCaixa);
    texto(w, "dataDesossa", c.dataDesossa);
    // The box's batch is nested one level deeper: loteDesossa holds a single inter element, which
    // carries the text. Both the start and the end call are needed, or the elements that follow
    // would land inside loteDesossa.
    w.writeStartElement(QStringLiteral("loteDesossa"));
    texto(w, "inter", c.lote.inter);
    w.writeEndElement();
    texto(w, "sifFrigorifico", c.sifFrigorifico);
    texto(w, "numeroNota", c.numeroNota);
    texto(w, "palete", c.palete);
    texto(w, "cnpjDestino", c.cnpjDestino);
    w.writeEndElement();
}

void escrevePedido(QXmlStreamWriter &w, const pedido &p)
{
    w.writeStartElement(QStringLiteral("pedido"));
    texto(w, "tipoProteina", p.tipoProteina);
    texto(w, "numeroPedido", p.numeroPedido);
    texto(w, "emailRetorno", p.emailRetorno);
    texto(w, "sifFrigorifico", p.sifFrigorifico);
    texto(w, "siglaWebService", p.siglaWebService);
    // The flag, not the size of the list, decides whether the wrapper element appears.
    // CriaRomaneioSafeTrace and entradasDoPedido set the flags only when the lists have content,
    // so an order with no entries has no "entradas" element at all. The same holds for "caixas"
    // below.
    if (p.entradasAtribuidas) {
        w.writeStartElement(QStringLiteral("entradas"));
        for (const entrada &e : p.entradas)
            escreveEntrada(w, e);
        w.writeEndElement();
    }
    if (p.caixasAtribuidas) {
        w.writeStartElement(QStringLiteral("caixas"));
        for (const caixa &c : p.caixas)
            escreveCaixa(w, c);
        w.writeEndElement();
    }
    w.writeEndElement();
}

// The document of a record inside "Envelope" and "Body", with the wrappers (and the shipping list's own
// element) taken out again, as the service reads it.
template <typename F>
QString documento(F &&escreveRegistro)
{
    // The writer appends to this string, so saida is complete only after writeEndDocument.
    // Automatic formatting stays off on purpose of the matching below: a line break or indent
    // between the wrapper tags would keep the fixed texts from being found.
    QString saida;
    QXmlStreamWriter w(&saida);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Envelope"));
    w.writeStartElement(QStringLiteral("Body"));
    escreveRegistro(w);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // writeEndDocument ends the text with a line break, which is dropped here so that the document
    // ends in its last tag.
    while (saida.endsWith(QLatin1Char('\n')))
        saida.chop(1);
    // The longer pair must come first. For a shipping list it strips <Envelope><Body><romaneio> in
    // one go, leaving the XML declaration followed by <pedidos>...</pedidos>. If the shorter pair
    // ran first, the longer text would no longer match and <romaneio> would stay. An order has no
    // romaneio element, so only the second pair applies to it and its <pedido> element remains as
    // the root.
    for (const auto &[abre, fecha] : {std::pair{QStringLiteral("<Envelope><Body><romaneio>"), QStringLiteral("</romaneio></Body></Envelope>")},
                                      std::pair{QStringLiteral("<Envelope><Body>"), QStringLiteral("</Body></Envelope>")}}) {
        // Opening and closing texts are looked up separately, and a text that isn't found is
        // skipped. The closing position is searched after the opening text has been removed,
        // because that removal shifts everything behind it.
        const qsizetype i = saida.indexOf(abre);
        if (i >= 0)
            saida.remove(i, abre.size());
        const qsizetype j = saida.indexOf(fecha);
        if (j >= 0)
            saida.remove(j, fecha.size());
    }
    return saida;
}

} // namespace

// Wraps the orders in romaneio and pedidos elements; documento then takes the romaneio element out
// again. An assigned but empty list still writes the pedidos element, which is the case for an
// order that doesn't qualify.
QString SerializaObjetoXml(const romaneio &r)
{
    return documento([&r](QXmlStreamWriter &w) {
        w.writeStartElement(QStringLiteral("romaneio"));
        if (r.pedidosAtribuidos) {
            w.writeStartElement(QStringLiteral("pedidos"));
            for (const pedido &p : r.pedidos)
                escrevePedido(w, p);
            w.writeEndElement();
        }
        w.writeEndElement();
    });
}

// Writes a single order as a document of its own. GravaXmlSafeTrace stores this form per order,
// and it is the one EnviaXmlPedidoSafeTrace sends.
QString SerializaObjetoXml(const pedido &p)
{
    return documento([&p](QXmlStreamWriter &w) { escrevePedido(w, p); });
}

// --- Transport ----------------------------------------------------------------------------------------------

const soap::InterfaceDecl &leitorCarnesWSDecl()
{
    // Built once on first use and kept until the program ends; C++ makes that initialization safe
    // between threads. The lifetime matters, because leitorCarnesWSInfo hands out pointers to this
    // object and into its operations vector. Adding operations after that could move the vector's
    // elements and leave those pointers dangling.
    static const soap::InterfaceDecl decl = [] {
        soap::InterfaceDecl d;
        d.module = QStringLiteral("WSIntegracaoSafeTrace");
        d.name = QStringLiteral("LeitorCarnesWS");
        d.guid = QUuid(QStringLiteral("{A48CE8A4-A109-2C0F-7C19-6F8A7CD753CD}"));
        d.carriesCredentials = true;
        soap::OperationDecl op;
        op.name = QStringLiteral("xml");
        op.hasResult = true;
        // The order of these names has to match the order in which envioXML pushes its arguments:
        // the document, the user, the password. The user name therefore travels as codigoEmpresa.
        // The operation and its first parameter are both called "xml".
        for (const char *nome : {"xml", "codigoEmpresa", "senha"})
            op.params.push_back(soap::ParamDecl{QString::fromLatin1(nome), soap::TypeRef{}, soap::ParamDirection::In});
        d.operations.push_back(op);
        return d;
    }();
    return decl;
}

// Joins the static declaration with the namespace, which is known only at run time. A new object
// is built on each call, so transports with different namespaces don't affect one another.
std::shared_ptr<const soap::InterfaceInfo> leitorCarnesWSInfo(const QString &ns)
{
    auto info = std::make_shared<soap::InterfaceInfo>();
    info->decl = &leitorCarnesWSDecl();
    info->ns = ns;
    info->encoding = QStringLiteral("UTF-8");
    info->document = true;
    soap::OperationInfo op;
    // front() is valid because the declaration holds exactly one operation. With a second one,
    // this function would have to loop over them, as only the first gets an entry here.
    op.decl = &leitorCarnesWSDecl().operations.front();
    for (const soap::ParamDecl &p : op.decl->params) {
        soap::ParamInfo pi;
        pi.name = p.name;
        op.params.push_back(pi);
    }
    info->operations.push_back(op);
    return info;
}

TransporteSoapSafeTrace::TransporteSoapSafeTrace(int tempoLimiteMs, QString ns) : m_tempoLimiteMs(tempoLimiteMs), m_ns(std::move(ns)) {}

// Creates a client for each call, so nothing is carried over from one order to the next except the
// timeout and the namespace. The reply comes back as plain text without being judged here;
// EnviarRomaneioSafeTrace decides whether it means failure. Exceptions from the call pass through
// to EnviaXmlPedidoSafeTrace, which adds its own prefix.
QString TransporteSoapSafeTrace::envioXML(const QString &url, const QString &xml, const QString &usuario, const QString &senha)
{
    soap::ClientOptions opcoes;
    opcoes.timeoutMs = m_tempoLimiteMs;
    soap::SoapClient cliente(leitorCarnesWSInfo(m_ns), QUrl(url), opcoes);
    std::vector<soap::Value> argumentos;
    argumentos.push_back(soap::Value::string(xml));
    argumentos.push_back(soap::Value::string(usuario));
    argumentos.push_back(soap::Value::string(senha));
    const soap::CallResult r = cliente.call(QStringLiteral("xml"), std::move(argumentos));
    return r.result.toString();
}

// --- Export -------------------------------------------------------------------------------------------------

namespace {

// Reads a whole number and gives 0 for anything else: blank text, letters, or a value too large
// for 64 bits. For example " 0123 " gives 123 and "12A" gives 0. Callers therefore treat 0 as
// "none".
qint64 numeroDe(const QString &texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// A CNPJ or CPF as the service takes it: its number (without leading zeros; blank when there is none) while it
// is digits only, the characters of a CNPJ that has letters.
QString cnpjDe(const QVariant &v)
{
    const QString documento = fiscal::documentoSemMascara(v.toString());
    if (fiscal::formatoCnpj(documento) && globals::SomenteNumeros(documento) != documento)
        return documento;
    // The detour through a number is what removes leading zeros: "000123" becomes 123 and then
    // "123". A CNPJ has 14 digits, which fits well within 64 bits. With no digits at all numeroDe
    // gives 0, and the field is left blank.
    const qint64 n = numeroDe(globals::SomenteNumeros(v.toString()));
    return n == 0 ? QString() : QString::number(n);
}

// Turns a database value into trimmed text, with null as blank. It is the common reader for keys,
// codes and names, which may arrive as numbers or as text.
QString textoDe(const QVariant &v)
{
    if (v.isNull())
        return QString();
    // A whole number held as floating point is printed through an integer, because the default
    // conversion may choose exponent form: 1000000.0 would read "1e+06" where "1000000" is wanted.
    // A value with a fraction, such as 12.5, fails the comparison and takes the general path
    // below.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
    }
    return v.toString().trimmed();
}

QString dataHoraUtc(const QVariant &v)
{
    // The suffix belongs to the second branch only, since + binds tighter than ?:, so a null date
    // gives blank text and not a lone " UTC". The clock time is written as it was read; the suffix
    // is added as text and no time zone conversion takes place.
    return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC");
}

// Same rule as dataHoraUtc, but with the time of day left out. It is used for a box's slaughter
// date, while production and deboning moments keep their time.
QString dataUtc(const QVariant &v)
{
    return v.isNull() ? QString() : v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" UTC");
}

// Three decimals, "." before them and "," between thousands.
QString peso(const QVariant &v)
{
    // With the group separator switched on, 1234.5 gives "1,234.500", and a null weight gives
    // "0.000". The carcass weight in entradasDoPedido doesn't use this function: there 1234.5 is
    // written "1234.500" and null stays blank.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::NumberOptions()); // the C locale leaves the group separator out by default
    return c.toString(v.isNull() ? 0.0 : v.toDouble(), 'f', 3);
}

// The export settings of one company. The default of integra matters: a company without a settings
// row gets this struct untouched, and EnviarRomaneioSafeTrace then returns without doing anything.
// idAutoTexto stays a QVariant so that "no template chosen" can still be told apart from a real
// key.
struct Parametros
{
    bool integra = false;
    QString url, usuario, senha, destinatario;
    QVariant idAutoTexto;
};

Parametros parametros(db::Connection &c, int empresa)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT INTEGRA_SAFE_TRACE, HOST_SAFE_TRACE, URL_SAFE_TRACE, USUARIO_SAFE_TRACE, SENHA_SAFE_TRACE,\n"
                                                   "       DESTINATARIO_SAFE_TRACE, ID_AUTO_TEXTO_SAFE_TRACE\n"
                                                   "  FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                                    Params{}.set(QStringLiteral("EMPRESA"), empresa, ParamType::Integer));
    Parametros p;
    if (r.isEmpty())
        return p;
    // The numbers are positions in the SELECT list above, counted from 0, so a new column belongs
    // at its end or these indexes must move along. The texts are trimmed so that a setting made
    // only of spaces counts as missing in the checks of EnviarRomaneioSafeTrace.
    p.integra = r.value(0, 0).toInt() == 1;
    p.url = r.value(0, 2).toString().trimmed();
    p.usuario = r.value(0, 3).toString().trimmed();
    p.senha = r.value(0, 4).toString().trimmed();
    p.destinatario = r.value(0, 5).toString().trimmed();
    p.idAutoTexto = r.value(0, 6);
    return p;
}

// The orders of the shipping list (`pedido` 0: all) of a company whose export is on and of a client whose
// parent CNPJ has a client that takes part.
db::ResultSet pedidosDoRomaneio(db::Connection &c, qint64 romaneioChave, qint64 pedidoChave)
{
    // Callers read the columns by position: 0 the order key, 1 the notification address, 2 the
    // plant's inspection number. Clients are grouped by parent CNPJ, or by their own where no
    // parent is given: a branch whose CGC_MATRIZ is X qualifies when the client with CGC X and no
    // parent is active. If both numbers are null nothing matches, as null never equals null in
    // SQL. The final ORDER BY also fixes the order in which the orders are sent.
    return c.query(QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO, PA.DESTINATARIO_SAFE_TRACE, E.SIF\n"
                                  "  FROM KORVA_VEN.PEDIDO P, KORVA_VEN.PARAMETROS PA, KORVA_FIS.EMPRESA E, KORVA_FIN.CLIENTE C\n"
                                  " WHERE PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
                                  "   AND E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
                                  "   AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
                                  "   AND P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
                                  "   AND (:SEQUENCIAL_PEDIDO = 0 OR P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)\n"
                                  "   AND PA.INTEGRA_SAFE_TRACE = 1\n"
                                  "   AND EXISTS (SELECT 1 FROM KORVA_FIN.CLIENTE C2\n"
                                  "                WHERE C2.ATIVO_SAFE_TRACE = 1\n"
                                  "                  AND NVL(C2.CGC_MATRIZ, C2.CGC) = NVL(C.CGC_MATRIZ, C.CGC))\n"
                                  " ORDER BY P.SEQUENCIAL_PEDIDO"),
                   Params{}
                       .set(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneioChave, ParamType::Integer)
                       .set(QStringLiteral("SEQUENCIAL_PEDIDO"), pedidoChave, ParamType::Integer));
}

// The carcasses behind the production tables `tabelas` (a subquery on :SEQUENCIAL_PEDIDO): production
// table and family, production order, deboning weighing and the entry batch (quarter) it consumed, the
// quarter's slaughter record with its weights and finish, the slaughter batch, the cattle purchase order and
// its farm, the farm's postal code and town, and the slaughter record's plant. `dono` is the owner entity's
// key, `cidade` the join of the farm's town.
QString consultaCarcacas(const QString &tabelas, const char *dono, const char *cidade)
{
    // The SELECT list has 31 columns that entradasDoPedido reads as 0 to 30, so the two must
    // change together. Half 1 takes PESO1 and the other half PESO2. A farm without its own CNPJ is
    // reported under its owner's name and document. The MAX subqueries reduce several cattle
    // receptions of one purchase order to a single value, where a plain join would repeat the
    // carcass. All three texts are filled in by one arg call and come from constants in this code,
    // not from input.
    return QStringLiteral(
               "SELECT T.ID_TABELA_PCP, LA.DATA_ABATE, LA.SEQUENCIA, RA.SEQUENCIAL_ABATE, RA.SEXO, Q.BANDA, RA.QTDE_DENTES, AC.DESCRICAO,\n"
               "       CASE WHEN Q.BANDA = 1 THEN RA.PESO1 ELSE RA.PESO2 END, PD.DATA_MOVIMENTACAO, PD.ID_PESAGEM_DESOSSA, F.DESCRICAO,\n"
               "       EM.SIF, EM.RAZAO_SOCIAL, EM.CGC, EM.UF, EM.CIDADE, PR.DESCRICAO,\n"
               "       CASE WHEN NULLIF(TRIM(PR.CNPJ_PROPRIEDADE), '') IS NULL THEN EN.NOME ELSE PR.DESCRICAO END,\n"
               "       COALESCE(NULLIF(TRIM(PR.CNPJ_PROPRIEDADE), ''), EN.CPF_CNPJ), CI.UF, PR.NIRF, CI.DESCRICAO, CI.LATITUDE, CI.LONGITUDE,\n"
               "       PR.NUMERO_CAR, PR.ID_PROPRIEDADE_RURAL,\n"
               "       (SELECT MAX(RG.NUMERO_NOTA_PRODUTOR) FROM KORVA_PEC.RECEBIMENTO_GADO RG WHERE RG.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO),\n"
               "       (SELECT MAX(RG.NUMERO_GTA) FROM KORVA_PEC.RECEBIMENTO_GADO RG WHERE RG.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO),\n"
               "       LE.CODIGO_SIF,\n"
               "       (SELECT MAX(GE.DESCRICAO) FROM KORVA_PEC.RECEBIMENTO_GADO RG\n"
               "          JOIN KORVA_PEC.GRUPO_ESPECIE GE ON GE.ID_GRUPO_ESPECIE = RG.ID_GRUPO_ESPECIE\n"
               "         WHERE RG.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO)\n"
               "  FROM KORVA_PCP.TABELA_PCP T\n"
               "  LEFT JOIN KORVA_PCP.FAMILIA_PRODUCAO F ON F.ID_FAMILIA_PRODUCAO = T.ID_FAMILIA_PRODUCAO\n"
               "  JOIN KORVA_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP = T.ID_TABELA_PCP\n"
               "  JOIN KORVA_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO\n"
               "  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA\n"
               "  JOIN KORVA_PCP.QUARTEIO Q ON Q.ID_QUARTEIO = LE.ID_QUARTEIO\n"
               "  JOIN KORVA_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE\n"
               "  LEFT JOIN KORVA_PEC.ACABAMENTO_CARCACA AC ON AC.ID_ACABAMENTO_CARCACA = RA.ID_ACABAMENTO_CARCACA\n"
               "  JOIN KORVA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE\n"
               "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO\n"
               "  JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = OC.ID_PROPRIEDADE_RURAL\n"
               "  LEFT JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = %2\n"
               "  LEFT JOIN KORVA_FIN.CEP CP ON CP.CEP = PR.CEP\n"
               "  %3 KORVA_FIN.CIDADE CI ON CI.ID_CIDADE = CP.CODIGO_CIDADE\n"
               "  LEFT JOIN KORVA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = RA.CODIGO_EMPRESA\n"
               " WHERE T.ID_TABELA_PCP IN (%1)")
        .arg(tabelas, QLatin1String(dono), QLatin1String(cidade));
}

// The production tables of the order's shipped batches.
constexpr const char *kTabelasDoPedido = "SELECT LE0.ID_TABELA_PCP FROM KORVA_VEN.ITEM_PEDIDO I0\n"
                                         "    JOIN KORVA_VEN.ITEM_PEDIDO_LOTE L0 ON L0.ID_ITEM_PEDIDO = I0.ID_ITEM_PEDIDO\n"
                                         "    JOIN KORVA_PCP.LOTE_ENTRADA LE0 ON LE0.ID_LOTE_ENTRADA = L0.ID_LOTE\n"
                                         "   WHERE I0.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

// The carcass entries of the order: those of its own production tables and those deboned first in another
// table whose output went into them; one read for both levels.
void entradasDoPedido(db::Connection &c, qint64 sequencialPedido, pedido &p)
{
    // This subquery is used twice: directly for the order's own tables, and inside primeiroNivel
    // to step back one deboning level. Both uses keep the same :SEQUENCIAL_PEDIDO parameter, which
    // is why one value is enough for the whole statement.
    const QString doPedido = QLatin1String(kTabelasDoPedido);
    // The first production tables: those whose output batches were deboned again in the order's tables.
    const QString primeiroNivel = QStringLiteral("SELECT LE2.ID_TABELA_PCP FROM KORVA_PCP.ORDEM_PRODUCAO OP2\n"
                                                 "    JOIN KORVA_PEC.PESAGEM_DESOSSA PD2 ON PD2.ID_ORDEM_PRODUCAO = OP2.ID_ORDEM_PRODUCAO\n"
                                                 "    JOIN KORVA_PCP.LOTE_ENTRADA LE2 ON LE2.ID_LOTE_ENTRADA = PD2.ID_LOTE_ENTRADA\n"
                                                 "   WHERE OP2.ID_TABELA_PCP IN (%1)")
                                      .arg(doPedido);
    // UNION, unlike UNION ALL, drops identical rows, so a carcass found in the same form on both
    // levels appears once. The halves differ in two ways: the owner comes from the farm in the
    // first and from the purchase order in the second, and only the first keeps farms whose town
    // isn't found. ORDER BY counts columns from 1, so 1, 3, 4, 6 mean production table, slaughter
    // batch, carcass sequence and half, which are read below as 0, 2, 3 and 5.
    const db::ResultSet r =
        c.query(consultaCarcacas(doPedido, "PR.ID_ENTIDADE", "LEFT JOIN") + QStringLiteral("\nUNION\n") +
                    consultaCarcacas(primeiroNivel, "OC.ID_ENTIDADE", "JOIN") + QStringLiteral("\n ORDER BY 1, 3, 4, 6"),
                Params{}.set(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido, ParamType::Integer));
    for (int i = 0; i < r.rowCount(); ++i) {
        entrada e;
        // For an entry this field carries the key of the production table, while the order itself
        // and its boxes carry the order number.
        e.numeroPedido = textoDe(r.value(i, 0));
        e.dataAbate = dataHoraUtc(r.value(i, 1));
        e.loteAbate = textoDe(r.value(i, 2));
        e.sequencialAbateLote = textoDe(r.value(i, 3));
        e.sexo = textoDe(r.value(i, 4));
        e.idBanda = textoDe(r.value(i, 5));
        e.qtdeDentes = r.value(i, 6).toInt();
        e.acabamento = textoDe(r.value(i, 7));
        e.pesoCarcacaQuente = r.value(i, 8).isNull() ? QString() : QString::number(r.value(i, 8).toDouble(), 'f', 3);
        e.dataDesossa = dataHoraUtc(r.value(i, 9));
        e.loteDesossa = textoDe(r.value(i, 10));
        e.nomeQuarto = textoDe(r.value(i, 11));
        e.sifFrigorifico = textoDe(r.value(i, 12));
        e.razaosocialFrigorifico = textoDe(r.value(i, 13));
        e.cnpjFrigorifico = cnpjDe(r.value(i, 14));
        e.ufFrigorifico = textoDe(r.value(i, 15));
        e.municipioFrigorifico = textoDe(r.value(i, 16));
        e.nomePropriedade = textoDe(r.value(i, 17));
        e.razaoSocialPropriedade = textoDe(r.value(i, 18));
        e.cnpjPropriedade = cnpjDe(r.value(i, 19));
        e.ufPropriedade = textoDe(r.value(i, 20));
        e.nirfPropriedade = textoDe(r.value(i, 21));
        e.municipioPropriedade = textoDe(r.value(i, 22));
        e.latitudePropriedade = textoDe(r.value(i, 23));
        e.longitudePropriedade = textoDe(r.value(i, 24));
        e.CAR = textoDe(r.value(i, 25));
        e.codPropriedade = textoDe(r.value(i, 26));
        e.nfPropriedade = textoDe(r.value(i, 27));
        e.GTA = textoDe(r.value(i, 28));
        e.sifDesossa = textoDe(r.value(i, 29));
        // The protein type belongs to the order but is read from the entry rows, so each row
        // overwrites it and the last one in sort order stays. With no rows the field is left as it
        // was.
        p.tipoProteina = textoDe(r.value(i, 30));
        p.entradas.push_back(e);
    }
    p.entradasAtribuidas = !p.entradas.empty();
}

} // namespace

// Without a transport given, the SOAP one is created with its default timeout and namespace.
// Passing another implementation replaces the network call and leaves the rest of the flow as it
// is.
TIntegracaoSafeTrace::TIntegracaoSafeTrace(db::Connection &conexao, std::shared_ptr<TransporteSafeTrace> transporte)
    : m_c(conexao), m_transporte(transporte ? std::move(transporte) : std::make_shared<TransporteSoapSafeTrace>())
{
}

// Builds a tree with at most one order. The order key must be a real one: pedidosDoRomaneio reads
// 0 as "all orders", while this method uses only the first row and writes the given key as the
// order number.
romaneio TIntegracaoSafeTrace::CriaRomaneioSafeTrace(qint64 sequencialPedido, qint64 sequencialRomaneio)
{
    const db::ResultSet cab = pedidosDoRomaneio(m_c, sequencialRomaneio, sequencialPedido);
    romaneio r;
    r.pedidosAtribuidos = true;
    // No row means that the order isn't on this shipping list, its company has the export off, or
    // its client doesn't take part. The result then has an assigned but empty order list, so
    // GravaXmlSafeTrace writes no row for the order itself.
    if (cab.isEmpty())
        return r;
    pedido p;
    p.numeroPedido = QString::number(sequencialPedido);
    p.sifFrigorifico = textoDe(cab.value(0, 2));
    p.emailRetorno = cab.value(0, 1).toString().trimmed();
    p.siglaWebService = QStringLiteral("SAFETRACE");
    // Without slaughter records in this database a batch's slaughter date and inspection number are those of
    // its production order (made here) or of its reception item (received).
    const bool semAbate =
        m_c.scalar(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM KORVA_PEC.REGISTRO_ABATE) THEN 0 ELSE 1 END FROM DUAL")).toInt() == 1;
    // The order's shipped boxes, in one read.
    const db::ResultSet caixas = m_c.query(
        QStringLiteral("SELECT L.ID_ITEM_PEDIDO_LOTE,\n"
                       "       (SELECT MIN(EAN.CODIGO_EAN) FROM KORVA_VEN.PRODUTO_EAN EAN\n"
                       "         WHERE EAN.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO AND EAN.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
                       "           AND EAN.PADRAO = '13') EAN13,\n"
                       "       PR.CODIGO_BARRA, PR.DESCRICAO, L.PESO, L.NUMERO_CAIXA, L.DATA_PRODUCAO, LE.DATA_ABATE, LE.CODIGO_SIF,\n"
                       "       (SELECT MAX(NS.NOTA_SAIDA) FROM KORVA_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) NOTA,\n"
                       "       L.ID_PALLET_EXPEDICAO, C.CGC, LE.ID_TABELA_PCP, LE.ID_ORDEM_PRODUCAO, COALESCE(LE.DATA_ABATE, OPL.DATA_ABATE), OPL.CODIGO_SIF,\n"
                       "       COALESCE(LE.DATA_ABATE, IRP.DATA_ABATE), IRP.CODIGO_SIF\n"
                       "  FROM KORVA_VEN.PEDIDO P\n"
                       "  JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
                       "  JOIN KORVA_VEN.ITEM_PEDIDO_LOTE L ON L.ID_ITEM_PEDIDO = I.ID_ITEM_PEDIDO\n"
                       "  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n"
                       "  LEFT JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = L.ID_LOTE\n"
                       "  LEFT JOIN KORVA_PCP.ORDEM_PRODUCAO OPL ON OPL.ID_ORDEM_PRODUCAO = LE.ID_ORDEM_PRODUCAO\n"
                       "  LEFT JOIN KORVA_VEN.ITEM_RECEPCAO_PRODUTO IRP ON IRP.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO\n"
                       "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
                       " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                       " ORDER BY L.ID_ITEM_PEDIDO_LOTE"),
        Params{}.set(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido, ParamType::Integer));
    // Remembers whether at least one box came out of a production table. Only then can there be
    // carcass entries, so the large query in entradasDoPedido is skipped for orders made up of
    // other goods.
    bool comTabela = false;
    for (int i = 0; i < caixas.rowCount(); ++i) {
        caixa cx;
        // Only the copy in the box is cut to 10 characters. The order keeps its full number, which
        // GravaXmlSafeTrace needs as a key.
        cx.numeroPedido = p.numeroPedido.left(10);
        const QString ean = caixas.value(i, 1).toString().trimmed();
        // The EAN-13 wins, and the product's own barcode is used only when there is none. The text
        // is cut to 13 characters before it is converted; if the result isn't a number, numeroDe
        // gives 0 and the element goes out empty.
        cx.codigoProduto = numeroDe((ean.isEmpty() ? caixas.value(i, 2).toString().trimmed() : ean).left(13));
        cx.nomeProduto = caixas.value(i, 3).toString().left(25);
        cx.pesoLiquidoProduto = peso(caixas.value(i, 4));
        cx.idCaixa = textoDe(caixas.value(i, 5)).left(15);
        cx.dataDesossa = dataHoraUtc(caixas.value(i, 6));
        // With slaughter records present, date and inspection number come from the entry batch
        // (columns 7 and 8). Without them, a batch that has a production order (column 13) uses
        // columns 14 and 15, and any other batch uses the reception item in 16 and 17. In those
        // two cases the batch's own slaughter date still comes first through COALESCE, but the
        // inspection number is taken from the order or the item alone. A box without an entry
        // batch gets blanks.
        if (!semAbate) {
            cx.lote.inter = dataUtc(caixas.value(i, 7));
            cx.sifFrigorifico = textoDe(caixas.value(i, 8));
        } else if (!caixas.value(i, 13).isNull()) {
            cx.lote.inter = dataUtc(caixas.value(i, 14));
            cx.sifFrigorifico = textoDe(caixas.value(i, 15));
        } else {
            cx.lote.inter = dataUtc(caixas.value(i, 16));
            cx.sifFrigorifico = textoDe(caixas.value(i, 17));
        }
        // Column 12 is the production table of the box's entry batch; it is null for goods that
        // weren't produced in one.
        comTabela = comTabela || !caixas.value(i, 12).isNull();
        cx.numeroNota = textoDe(caixas.value(i, 9));
        cx.palete = textoDe(caixas.value(i, 10));
        cx.cnpjDestino = cnpjDe(caixas.value(i, 11));
        p.caixas.push_back(cx);
    }
    p.caixasAtribuidas = !p.caixas.empty();
    if (comTabela)
        entradasDoPedido(m_c, sequencialPedido, p);
    r.pedidos.push_back(p);
    return r;
}

// Saves the XML of the shipping list and of each order in it. It has to run before
// EnviaXmlPedidoSafeTrace, which sends what is stored here.
void TIntegracaoSafeTrace::GravaXmlSafeTrace(const romaneio &r, qint64 sequencialRomaneio)
{
    QString xmlRomaneio;
    QStringList xmlPedidos;
    // All documents are serialized before the transaction opens, so an error at this stage leaves
    // the stored rows unchanged and is reported with its own prefix.
    try {
        xmlRomaneio = SerializaObjetoXml(r);
        for (const pedido &p : r.pedidos)
            xmlPedidos << SerializaObjetoXml(p);
    } catch (...) {
        throw core::Error(QStringLiteral("Erro na gravação do XML de Integração Safe Trace - Serialização dos dados - ") +
                          core::exceptionMessage(std::current_exception()));
    }
    try {
        // The shipping list's row and the rows of its orders are written in one transaction, and
        // commit is reached only after every statement has succeeded.
        db::Transaction t(m_c);
        const Params chave = Params{}.set(QStringLiteral("R"), sequencialRomaneio, ParamType::Integer);
        // Extends a copy of the key with the document. The UPDATE and the INSERT below use the
        // same two names, :R and :XML, so one parameter set serves both.
        const Params xml = Params(chave).set(QStringLiteral("XML"), xmlRomaneio, ParamType::String);
        // Tries the update first and inserts only when no row was touched, so a repeated export
        // renews the existing row instead of adding another. The update leaves SITUACAO and
        // ENVIADO_MANUAL alone; only a new row gets their starting values 'E' and 0.
        if (m_c.execute(QStringLiteral("UPDATE KORVA_VEN.SAFETRACE SET XML_REMESSA = :XML, DATA_GERACAO = SYSDATE, USUARIO_GERACAO = USER\n"
                                       " WHERE SEQUENCIAL_ROMANEIO = :R"),
                        xml) == 0)
            m_c.execute(QStringLiteral("INSERT INTO KORVA_VEN.SAFETRACE (ID_SAFETRACE, SEQUENCIAL_ROMANEIO, XML_REMESSA, DATA_GERACAO, USUARIO_GERACAO,\n"
                                       "  SITUACAO, ENVIADO_MANUAL) VALUES (KORVA_VEN.SQ_SAFETRACE.NEXTVAL, :R, :XML, SYSDATE, USER, 'E', 0)"),
                        xml);
        // xmlPedidos was filled in the same order as r.pedidos, so the same index joins an order
        // to its document. The key is read back from the order's number text, which must therefore
        // hold the complete number: text that isn't numeric would become key 0.
        for (std::size_t i = 0; i < r.pedidos.size(); ++i) {
            const Params doPedido = Params{}
                                        .set(QStringLiteral("P"), numeroDe(r.pedidos[i].numeroPedido), ParamType::Integer)
                                        .set(QStringLiteral("XML"), xmlPedidos.at(qsizetype(i)), ParamType::String);
            if (m_c.execute(QStringLiteral("UPDATE KORVA_VEN.SAFETRACE_PEDIDO SET XML_REMESSA = :XML, DATA_GERACAO = SYSDATE, USUARIO_GERACAO = USER\n"
                                           " WHERE SEQUENCIAL_PEDIDO = :P"),
                            doPedido) == 0)
                m_c.execute(QStringLiteral("INSERT INTO KORVA_VEN.SAFETRACE_PEDIDO (ID_SAFETRACE_PEDIDO, SEQUENCIAL_PEDIDO, XML_REMESSA, DATA_GERACAO,\n"
                                           "  USUARIO_GERACAO, SITUACAO, ENVIADO_MANUAL)\n"
                                           "VALUES (KORVA_VEN.SQ_SAFETRACE_PEDIDO.NEXTVAL, :P, :XML, SYSDATE, USER, 'E', 0)"),
                            doPedido);
        }
        t.commit();
    } catch (...) {
        throw core::Error(QStringLiteral("Erro na gravação do XML de Integração Safe Trace ") + core::exceptionMessage(std::current_exception()));
    }
}

// Sends the stored document, not one passed in, so the latest saved version goes out even when the
// caller didn't save anew. The order's own client must be active here, which is narrower than the
// parent CNPJ test in pedidosDoRomaneio. If no row qualifies, nothing is sent and the reply is
// blank.
QString TIntegracaoSafeTrace::EnviaXmlPedidoSafeTrace(const QString &url, const QString &usuario, const QString &senha, qint64 sequencialPedido)
{
    const db::ResultSet r = m_c.query(QStringLiteral("SELECT SP.SEQUENCIAL_PEDIDO, SP.XML_REMESSA\n"
                                                     "  FROM KORVA_VEN.SAFETRACE_PEDIDO SP, KORVA_VEN.PEDIDO P, KORVA_FIN.CLIENTE C\n"
                                                     " WHERE P.SEQUENCIAL_PEDIDO = SP.SEQUENCIAL_PEDIDO\n"
                                                     "   AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
                                                     "   AND C.ATIVO_SAFE_TRACE = 1\n"
                                                     "   AND SP.XML_REMESSA IS NOT NULL\n"
                                                     "   AND SP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                                      Params{}.set(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido, ParamType::Integer));
    QStringList respostas;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString xml = r.value(i, 1).toString();
        if (xml.isEmpty())
            continue;
        try {
            respostas << m_transporte->envioXML(url, xml, usuario, senha);
        } catch (...) {
            // Only exceptions are handled here. A reply that reports a failure in its text is
            // returned like any other and is judged by the caller.
            throw core::Error(QStringLiteral("Falha na comunicação com o WebService Safe Trace ") + core::exceptionMessage(std::current_exception()));
        }
    }
    // Several replies are joined as "a, b", so the caller's search for a failure word covers all
    // of them at once.
    return respostas.join(QStringLiteral(", "));
}

// Queues a message about a failed send. It runs while EnviarRomaneioSafeTrace is handling that
// failure, so its own errors are caught and passed to m_aviso if one is set; thrown onward, they
// would replace the failure being reported.
void TIntegracaoSafeTrace::NotificaFalhaSafeTrace(const QString &destinatario, const QString &retorno, int codigoEmpresa, const QVariant &idAutoTexto,
                                                  qint64 sequencialRomaneio)
{
    try {
        // A missing template key is sent as -1. When no template row is found, the sender and the
        // process stay null and the fixed subject and message below are used.
        const db::ResultSet modelo = m_c.query(QStringLiteral("SELECT PN.REMETENTE_DEFAULT, PN.ID_PROCESSO_NOTIFICACAO, A.ASSUNTO, A.MENSAGEM\n"
                                                              "  FROM KORVA.AUTO_TEXTO A\n"
                                                              "  LEFT JOIN KORVA.PROCESSO_NOTIFICACAO PN ON PN.ID_PROCESSO_NOTIFICACAO = A.ID_PROCESSO_NOTIFICACAO\n"
                                                              " WHERE A.ID_AUTO_TEXTO = :ID"),
                                               Params{}.set(QStringLiteral("ID"), idAutoTexto.isNull() ? qint64(-1) : idAutoTexto.toLongLong(), ParamType::Integer));
        const QString chaveRomaneio = QString::number(sequencialRomaneio);
        QString mensagem = modelo.isEmpty() ? QString() : modelo.value(0, 3).toString();
        if (mensagem.isEmpty())
            mensagem = QStringLiteral("Falha ao enviar o XML de Integração Safe Trace para o romanenio <SEQUENCIAL_ROMANEIO>.");
        // The service's reply is added before the placeholder is replaced, so a placeholder in
        // either part is filled in, whatever its letter case. With key 57 the default text ends in
        // "57." followed directly by the reply. The subject gets no replacement.
        mensagem += retorno;
        mensagem.replace(QStringLiteral("<SEQUENCIAL_ROMANEIO>"), chaveRomaneio, Qt::CaseInsensitive);
        QString assunto = modelo.isEmpty() ? QString() : modelo.value(0, 2).toString();
        if (assunto.isEmpty())
            assunto = QStringLiteral("Falha envio/estrutura Integração Safe Trace");
        // MAX always returns one row, with null when nothing was stored for this shipping list;
        // the notification's CHAVE is then null too.
        const QVariant idSafeTrace = m_c.scalar(QStringLiteral("SELECT MAX(ID_SAFETRACE) FROM KORVA_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = :R"),
                                                Params{}.set(QStringLiteral("R"), sequencialRomaneio, ParamType::Integer));
        // The date comes from the database server and not from this machine's clock. Only the day
        // is used below: the creation date is stored at midnight.
        const QDateTime servidor = m_c.scalar(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime();
        db::Transaction t(m_c);
        // The row is only queued, with ENVIADO 0; no mail goes out from here. TABELA and CHAVE
        // point back to the stored shipping list document.
        m_c.execute(QStringLiteral("INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO, TIPO, REMETENTE,\n"
                                   "  DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)\n"
                                   "VALUES (KORVA.SQ_NOTIFICACAO.NEXTVAL, :PROCESSO, :DATA, TRIM(USER), 'E', :REMETENTE, :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0,\n"
                                   "  'KORVA_VEN.SAFETRACE', :CHAVE, :EMPRESA)"),
                    Params{}
                        .set(QStringLiteral("PROCESSO"), modelo.isEmpty() ? QVariant() : modelo.value(0, 1), ParamType::Integer)
                        .set(QStringLiteral("DATA"), QDateTime(servidor.date(), QTime(0, 0)), ParamType::DateTime)
                        .set(QStringLiteral("REMETENTE"), modelo.isEmpty() ? QVariant() : modelo.value(0, 0), ParamType::String)
                        .set(QStringLiteral("DESTINATARIO"), destinatario, ParamType::String)
                        .set(QStringLiteral("ASSUNTO"), assunto, ParamType::String)
                        .set(QStringLiteral("MENSAGEM"), mensagem, ParamType::String)
                        .set(QStringLiteral("CHAVE"), idSafeTrace.isNull() ? QVariant() : QVariant(textoDe(idSafeTrace)), ParamType::String)
                        .set(QStringLiteral("EMPRESA"), codigoEmpresa, ParamType::Integer));
        t.commit();
    } catch (...) {
        if (m_aviso)
            m_aviso(QStringLiteral("Erro ao gerar Notificação. Erro: ") + core::exceptionMessage(std::current_exception()));
    }
}

// Runs the whole export for one shipping list, order by order, and stops at the first failure.
// Orders sent before that point are not taken back.
void TIntegracaoSafeTrace::EnviarRomaneioSafeTrace(const QString &, bool grava, qint64 sequencialRomaneio, int codigoEmpresa)
{
    const Parametros par = parametros(m_c, codigoEmpresa);
    if (!par.integra)
        return;
    // The settings are checked before the try block, so a missing one is reported straight to the
    // caller, with no change of SITUACAO and no notification. The address is checked here too,
    // because the failure path below depends on it.
    if (par.url.isEmpty())
        throw core::Error(QStringLiteral("URL do webservice não está parametrizado!"));
    if (par.usuario.isEmpty())
        throw core::Error(QStringLiteral("O Usuário do webservice não está parametrizado!"));
    if (par.senha.isEmpty())
        throw core::Error(QStringLiteral("A Senha do webservice não está parametrizado!"));
    if (par.destinatario.isEmpty())
        throw core::Error(QStringLiteral("O email do destinatário de Notificação em caso de falha de envio/estrutura não está parametrizado!"));

    // Declared outside the try block so that the handler can put the last reply into the
    // notification. It is still blank if the first order fails before any reply arrives.
    QString ultimaResposta;
    try {
        // The 0 asks for all eligible orders; with none, the loop doesn't run and the method ends
        // without an error.
        const db::ResultSet pedidos = pedidosDoRomaneio(m_c, sequencialRomaneio, 0);
        for (int i = 0; i < pedidos.rowCount(); ++i) {
            const qint64 chavePedido = pedidos.value(i, 0).toLongLong();
            romaneio r;
            try {
                r = CriaRomaneioSafeTrace(chavePedido, sequencialRomaneio);
            } catch (...) {
                throw core::Error(QStringLiteral("Erro na geração dos dados de Integração Safe Trace: ") + core::exceptionMessage(std::current_exception()));
            }
            // Without grava the freshly built data isn't stored, and the next step sends the
            // document from an earlier run, if there is one.
            if (grava)
                GravaXmlSafeTrace(r, sequencialRomaneio);
            ultimaResposta = EnviaXmlPedidoSafeTrace(par.url, par.usuario, par.senha, chavePedido);
            // The service reports errors inside a normal reply, so the text is searched for the
            // word in any letter case: "Falha na estrutura" counts as a failure. Any other reply,
            // a blank one included, counts as success.
            if (ultimaResposta.toUpper().contains(QLatin1String("FALHA")))
                throw core::Error(ultimaResposta + QStringLiteral(" Pedido: ") + QString::number(chavePedido));
            // The row belongs to the shipping list, so each order that succeeds renews the same
            // sending time. The commit inside the loop means that a later failure doesn't undo it;
            // the handler below then changes SITUACAO to 'P'.
            db::Transaction t(m_c);
            m_c.execute(QStringLiteral("UPDATE KORVA_VEN.SAFETRACE SET SITUACAO = 'E', DATA_ENVIO = SYSDATE, USUARIO_ENVIO = USER WHERE SEQUENCIAL_ROMANEIO = :R"),
                        Params{}.set(QStringLiteral("R"), sequencialRomaneio, ParamType::Integer));
            t.commit();
        }
    } catch (...) {
        const QString falha = core::exceptionMessage(std::current_exception());
        // This update has its own transaction, and its errors are dropped on purpose: if the
        // database is what failed, the notification is still attempted and the caller still gets
        // the first error.
        try {
            db::Transaction t(m_c);
            m_c.execute(QStringLiteral("UPDATE KORVA_VEN.SAFETRACE SET SITUACAO = 'P' WHERE SEQUENCIAL_ROMANEIO = :R"),
                        Params{}.set(QStringLiteral("R"), sequencialRomaneio, ParamType::Integer));
            t.commit();
        } catch (...) {
        }
        // The notification carries the service's reply, while the exception below carries the
        // internal error text. The two can differ, for example when the connection fails and there
        // is no reply to show.
        NotificaFalhaSafeTrace(par.destinatario, ultimaResposta, codigoEmpresa, par.idAutoTexto, sequencialRomaneio);
        // Each stage adds its prefix, so a connection error reads "Falha no envio do XML. Erro:
        // Falha na comunicação com o WebService Safe Trace " followed by the cause.
        throw core::Error(QStringLiteral("Falha no envio do XML. Erro: ") + falha);
    }
}

} // namespace korva::integrations
