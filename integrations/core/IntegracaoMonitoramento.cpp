/*
 * Turns a shipping list into a trip record for the trip-monitoring SOAP service, sends or cancels
 * it there, and notes the outcome on the shipping list's row. The two public calls run through one
 * wrapper, which reads the company's settings, stops when they don't allow a call and turns a
 * failure of the call into the message of the result. A sending first builds the trip from the
 * database, then writes the stored XML copy, then calls the service, then wraps the answer and
 * records it. The XML text made here is a readable copy for keeping: the service itself receives
 * the record, not this text.
 */
#include "integrations/core/IntegracaoMonitoramento.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"
#include "soap_interfaces/WSIntegracaoRavex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <cmath>

namespace korva::integrations {

using soap::Contract;
using soap::ContractPtr;
using soap::Decimal;
using soap::ValueKind;

namespace {

// Namespace texts of the stored copy, written so (without scheme) as the stored copies have always had them.
const QString EnvelopeNs = QStringLiteral("schemas.xmlsoap.org/soap/envelope/");
// Declared on the envelope with the xsd and xsi prefixes, though the fields below carry neither: a
// null field is shown as an empty element, not as xsi:nil.
const QString XsdNs = QStringLiteral("w3.org/2001/XMLSchema");
const QString XsiNs = QStringLiteral("w3.org/2001/XMLSchema-instance");

// The lists whose entries the stored copy shows.
bool listaRenderizada(const Contract &registro, const QString &campo)
{
    // The pair of type and field decides, so a list of the same name in another type isn't shown.
    // These three pairs are the levels of a trip: deliveries, their invoices, their items.
    const QString &tipo = registro.type().xmlName;
    return (tipo == u"Viagem" && campo == u"Entregas") || (tipo == u"Entrega" && campo == u"NotasFiscais")
        || (tipo == u"NotaFiscal" && campo == u"Itens");
}

// Null values, empty texts, empty or unlisted lists and unhandled kinds all end here, so the
// stored copy doesn't tell them apart. The element closes itself and needs no writeEndElement.
void elementoVazio(QXmlStreamWriter &xml, const QString &nome)
{
    xml.writeEmptyElement(nome);
}

// Writes a record as one element with its fields in the order the type declares them, calling
// itself for nested records and for the entries of shown lists. The element name comes from the
// caller: the type's name for a list entry, the field's name for a nested record.
// `semEspacoDeNomes` is true just for the outermost record, as the nested elements inherit its
// namespace.
void serializa(QXmlStreamWriter &xml, const Contract &registro, const QString &nomeElemento, TServico servico, bool retorno,
    bool semEspacoDeNomes)
{
    xml.writeStartElement(nomeElemento);
    // An empty default namespace (xmlns="") takes the record out of the namespace of the operation
    // element around it. It must follow the start element at once, while the tag is still open, or
    // it would apply to the next element instead.
    if (semEspacoDeNomes)
        xml.writeDefaultNamespace(QString());
    const auto &campos = registro.type().members;
    // The position in the type's member list is also the index of the value in the record, so one
    // counter reads both.
    for (int i = 0; i < int(campos.size()); ++i) {
        const soap::Member &campo = campos[size_t(i)];
        const soap::Value &valor = registro.value(i);
        // Tested before the switch because the conversions below expect a value; the nested
        // record, for one, is dereferenced with no test of its own.
        if (valor.isNull()) {
            elementoVazio(xml, campo.name);
            continue;
        }
        switch (campo.type.kind) {
        case ValueKind::String:
            // A single space isn't empty, so the fields that the trip fills with " " are written
            // as an element with text, while a truly empty text takes the short form.
            if (valor.toString().isEmpty())
                elementoVazio(xml, campo.name);
            else
                xml.writeTextElement(campo.name, valor.toString());
            break;
        case ValueKind::Int:
            xml.writeTextElement(campo.name, QString::number(valor.toInt()));
            break;
        case ValueKind::Long:
            xml.writeTextElement(campo.name, QString::number(valor.toLong()));
            break;
        // Capitalised words, unlike the lowercase true and false of XML Schema: whoever reads the
        // stored copy back must expect this form.
        case ValueKind::Boolean:
            xml.writeTextElement(campo.name, valor.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
            break;
        // Shown in local time with a space between date and time, without fraction or zone. Dates
        // made by `dataHora` are local already, so their clock reading passes unchanged.
        case ValueKind::DateTime:
            xml.writeTextElement(campo.name, valor.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            break;
        case ValueKind::Decimal:
            xml.writeTextElement(campo.name, valor.toDecimal().toString());
            break;
        // A shown list is written in two levels, the field's name around entries named by their
        // own type: an `Entregas` element holding one `Entrega` element per delivery. An empty
        // list, or one that `listaRenderizada` doesn't name, becomes a single empty element.
        case ValueKind::Array: {
            const soap::Array &lista = valor.toArray();
            if (!listaRenderizada(registro, campo.name) || lista.isEmpty()) {
                elementoVazio(xml, campo.name);
                break;
            }
            xml.writeStartElement(campo.name);
            for (qsizetype k = 0; k < lista.size(); ++k) {
                // An entry that isn't a record is passed over without leaving an element.
                if (const Contract *entrada = lista.at(k).toContract())
                    serializa(xml, *entrada, entrada->type().xmlName, servico, retorno, false);
            }
            xml.writeEndElement();
            break;
        }
        case ValueKind::Contract:
            serializa(xml, *valor.toContract(), campo.name, servico, retorno, false);
            break;
        // A kind not handled above leaves only its empty element, even when it holds a value. A
        // new kind used in a record needs its own case for its content to appear in the copy.
        default:
            elementoVazio(xml, campo.name);
            break;
        }
    }
    xml.writeEndElement();
}

// Exact sums of database decimals, in millionths.
qint64 milionesimos(const QVariant &v)
{
    // An empty column adds nothing to a sum, and neither does a text that is no number (see `ok`
    // below).
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return 0;
    // Each value is rounded to a whole number of millionths before it is added, so the binary
    // error of the double doesn't pile up over many invoices: 10.1 becomes 10100000, and three of
    // them give exactly 30300000.
    return qint64(std::llround(d * 1000000.0));
}

// Reads a column as a decimal by the shape the driver delivers it in: null gives the default
// Decimal, a binary number is rounded to a fixed scale, anything else is read from its text.
Decimal decimalDe(const QVariant &v)
{
    if (v.isNull())
        return Decimal();
    // A binary number (SQLite's arithmetic) is taken to the finest scale of the columns read (8 places).
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Decimal::fromDouble(v.toDouble(), 8);
    // Reading the text keeps the digits as they stand, without a detour through a binary number.
    // Latitude and longitude, which the query falls back to the text '0' for, also arrive this
    // way.
    if (const auto exato = Decimal::fromString(v.toString().trimmed()))
        return *exato;
    // Reached when the text isn't accepted as a decimal. QVariant's conversion gives 0 for a text
    // that is no number, so such a column counts as zero and raises nothing.
    return Decimal::fromDouble(v.toDouble(), 8);
}

// A sum rounded to one decimal place, half away from zero.
Decimal umaCasa(qint64 soma)
{
    // Integer division cuts toward zero, so half a tenth (50000 millionths) is added first, and
    // negative sums are mirrored to round the same way. With 12.35: (12350000 + 50000) / 100000 =
    // 124, hence 12.4; with -12.35 the result is -12.4; with 12.34 it is 12.3.
    const qint64 decimos = soma >= 0 ? (soma + 50000) / 100000 : -((-soma + 50000) / 100000);
    return Decimal::fromUnits(decimos, 1);
}

// An empty column becomes an empty text, which `serializa` writes as an empty element and
// `faltaParametro` takes as a missing setting.
QString textoColuna(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Null gives 0, and so does a value that can't be converted, since QVariant::toInt returns 0 then.
// A 0 from here therefore doesn't prove that the column held one.
qint32 inteiro(const QVariant &v)
{
    return v.isNull() ? 0 : v.toInt();
}

// The clock reading of a date column as a local date-time; the zero point 30/12/1899 when empty.
QDateTime dataHora(const QVariant &v)
{
    // Date and clock time are taken apart and joined again as local time, which drops whatever
    // zone the driver attached. A column read as 08:00 UTC becomes 08:00 local, and later
    // conversions to local time don't move it.
    QDateTime d = v.toDateTime();
    if (v.isNull() || !d.isValid())
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return QDateTime(d.date(), d.time());
}

// A view of one row, so that columns can be read by name with brackets. It holds a reference, not
// a copy: the result set must outlive it, and the row must exist.
struct Linha
{
    const db::ResultSet &rs;
    int row;
    QVariant operator[](const QString &coluna) const { return rs.value(row, coluna); }
};

// The shipping lists that make up a trip: the list itself unless it is a transshipment master, and the
// transshipment loads that name it.
const QString ConjuntoRomaneios = QStringLiteral(
    "SELECT rr.sequencial_romaneio FROM korva_ven.romaneio rr\n"
    " WHERE (rr.sequencial_romaneio = :sequencial_romaneio AND COALESCE(rr.possui_romaneio_transbordo, 0) = 0)\n"
    "    OR (rr.sequencial_romaneio_mestre = :sequencial_romaneio AND rr.transbordo_carga = 1)");

// The head of the trip, at most one row being used. Company and parameters are joined strictly, so
// a shipping list whose company has no parameters gives no row, the same as a list that doesn't
// exist. Origin, destination, driver and weighing are left joins: where they are missing the trip
// still goes, with empty texts or a zero weight.
const QString SqlViagem = QStringLiteral(
    "SELECT r.sequencial_romaneio IDENTIFICADOR, r.sequencial_transportadora ID_TRANSPORTADORA, e.cgc CNPJ_UNIDADE,\n"
    "       cd.codigo_municipio_ibge CODIGO_ORIGEM, rv.sequencial_regiao_venda CODIGO_DESTINO, rv.nome DESTINO,\n"
    "       pr.temperatura_minima TEMPERATURA_MINIMA, pr.temperatura_maxima TEMPERATURA_MAXIMA, f.nome MOTORISTA,\n"
    "       et.fone FONE_MOTORISTA, r.placa_veiculo PLACA, pr.tipo_monitoramento TIPO, ps.peso_bruto PESO\n"
    "  FROM korva_ven.romaneio r\n"
    "  JOIN korva_fis.empresa e ON e.codigo_empresa = r.codigo_empresa\n"
    "  JOIN korva_ven.parametros pr ON pr.codigo_empresa = e.codigo_empresa\n"
    "  LEFT JOIN korva_fin.cep cep ON cep.cep = e.cep\n"
    "  LEFT JOIN korva_fin.cidade cd ON cd.id_cidade = cep.codigo_cidade\n"
    "  LEFT JOIN korva_fin.regiao_venda rv ON rv.sequencial_regiao_venda = r.sequencial_regiao_venda\n"
    "  LEFT JOIN korva_rh.funcionario f ON f.codigo_funcionario = r.codigo_motorista\n"
    "  LEFT JOIN korva_ven.entidade et ON et.id_entidade = f.id_entidade\n"
    "  LEFT JOIN korva_pec.pesagem ps ON ps.id_pesagem = r.id_pesagem\n"
    " WHERE r.sequencial_romaneio = :sequencial_romaneio");

// One row per delivery: a delivery place, or the client's own address for its orders without one.
const QString SqlEntregas = QStringLiteral(
    "SELECT MAX(x.sequencia) SEQUENCIA, MAX(x.codigo) CODIGO, MAX(x.referencia) REFERENCIA, MAX(x.endereco) ENDERECO,\n"
    "       MAX(x.bairro) BAIRRO, MAX(x.cidade) CIDADE, MAX(x.latitude) LATITUDE, MAX(x.longitude) LONGITUDE,\n"
    "       MAX(x.estimativa) ESTIMATIVA_INICIO, MAX(x.estimativa) ESTIMATIVA_FIM, MAX(x.codigo_cliente) CODIGO_CLIENTE,\n"
    "       MAX(x.sequencial_local_entrega) SEQUENCIAL_LOCAL_ENTREGA\n"
    "  FROM (SELECT CASE WHEN pd.sequencial_local_entrega IS NULL THEN 'C' || CAST(cl.codigo_cliente AS VARCHAR(20))\n"
    "                    ELSE CAST(pd.sequencial_local_entrega AS VARCHAR(20)) END agrupador,\n"
    "               pd.ordem_carregamento sequencia,\n"
    "               CASE WHEN le.sequencial_local_entrega IS NULL THEN cl.cgc ELSE le.codigo_local END codigo,\n"
    "               cl.razao_social referencia,\n"
    "               CASE WHEN le.sequencial_local_entrega IS NULL THEN COALESCE(cl.endereco, '') || ' ' || COALESCE(cl.numero, '')\n"
    "                    ELSE COALESCE(le.endereco, '') || ' ' || COALESCE(le.numero, '') END endereco,\n"
    "               CASE WHEN le.sequencial_local_entrega IS NULL THEN cl.bairro ELSE le.bairro END bairro,\n"
    "               CASE WHEN le.sequencial_local_entrega IS NULL THEN cl.cidade ELSE le.cidade END cidade,\n"
    "               COALESCE(CASE WHEN le.sequencial_local_entrega IS NULL THEN cl.latitude ELSE le.latitude END, '0') latitude,\n"
    "               COALESCE(CASE WHEN le.sequencial_local_entrega IS NULL THEN cl.longitude ELSE le.longitude END, '0') longitude,\n"
    "               COALESCE(pd.data_entrega, ns.data_saida) estimativa,\n"
    "               cl.codigo_cliente codigo_cliente, COALESCE(le.sequencial_local_entrega, 0) sequencial_local_entrega\n"
    "          FROM korva_mat.nota_saida ns\n"
    "          JOIN korva_ven.pedido pd ON pd.sequencial_pedido = ns.sequencial_pedido\n"
    "          JOIN korva_fin.cliente cl ON cl.codigo_cliente = pd.codigo_cliente\n"
    "          LEFT JOIN korva_fin.local_entrega le ON le.sequencial_local_entrega = pd.sequencial_local_entrega\n"
    "         WHERE ns.situacao = 'I'\n"
    "           AND pd.sequencial_romaneio IN (%1)) x\n"
    " GROUP BY x.agrupador\n"
    " ORDER BY 1, 12, 11")
                                  .arg(ConjuntoRomaneios);

// The invoices of one delivery: those of its place, or those of the client's orders without a place.
const QString SqlNotas = QStringLiteral(
    "SELECT pd.codigo_representante CODIGO_VENDEDOR, rp.razao_social NOME_VENDEDOR, rp.fone FONE_VENDEDOR,\n"
    "       rp.e_mail EMAIL_VENDEDOR, COALESCE(pd.data_entrega, ns.data_saida) ESTIMATIVA, ns.nota_saida NUMERO,\n"
    "       ns.serie SERIE, COALESCE(ns.observacoes_corpo, '') || ' ' || COALESCE(ns.observacoes_adicionais, '') OBSERVACOES,\n"
    "       ns.peso_bruto PESO, ns.peso_liquido PESO_LIQUIDO, ns.valor_total VALOR, cl.razao_social REFERENCIA,\n"
    "       pd.ordem_carregamento SEQUENCIA, ns.sequencial_nota_saida SEQUENCIAL_NOTA_SAIDA\n"
    "  FROM korva_mat.nota_saida ns\n"
    "  JOIN korva_ven.pedido pd ON pd.sequencial_pedido = ns.sequencial_pedido\n"
    "  JOIN korva_fin.cliente cl ON cl.codigo_cliente = pd.codigo_cliente\n"
    "  LEFT JOIN korva_fin.representante rp ON rp.codigo_representante = pd.codigo_representante\n"
    " WHERE ns.situacao = 'I'\n"
    "   AND ns.sequencial_romaneio IN (%1)\n"
    "   AND ((:sequencial_local_entrega <> 0 AND pd.sequencial_local_entrega = :sequencial_local_entrega)\n"
    "     OR (:sequencial_local_entrega = 0 AND pd.sequencial_local_entrega IS NULL AND pd.codigo_cliente = :codigo_cliente))\n"
    " ORDER BY ns.sequencial_nota_saida")
                               .arg(ConjuntoRomaneios);

// The lines of an invoice with what their gross weight is made of: the batches of the order's items of the
// product (their weights, tares and dates) and, when no batch weight was recorded, the shipped gross weight
// of those items.
const QString SqlItens = QStringLiteral(
    "SELECT pr.codigo_produto CODIGO, pr.descricao DESCRICAO, um.descricao UNIDADE, isp.quantidade QUANTIDADE,\n"
    "       isp.valor_unitario VALOR_UNITARIO, isp.peso PESO_UNITARIO, isp.peso PESO_TOTAL_LIQUIDO,\n"
    "       ROUND(CASE WHEN COALESCE(le.peso, 0) = 0 THEN COALESCE(ex.peso_bruto_expedido, 0)\n"
    "                  ELSE COALESCE(le.tara1, le.tara2, 0) + le.peso END, 3) PESO_TOTAL_BRUTO,\n"
    "       le.data_producao FABRICADO_EM, le.data_validade VALIDO_ATE\n"
    "  FROM korva_ven.item_saida_produto isp\n"
    "  JOIN korva_mat.nota_saida ns ON ns.sequencial_nota_saida = isp.sequencial_nota_saida AND ns.situacao = 'I'\n"
    "  JOIN korva_ven.produto pr ON pr.sequencial_produto = isp.sequencial_produto\n"
    "  LEFT JOIN korva_mat.unidade_medida um ON um.codigo_unidade_medida = COALESCE(isp.codigo_unidade_medida, pr.codigo_unidade_medida)\n"
    "  LEFT JOIN (SELECT ip.sequencial_produto, MIN(l.data_producao) data_producao, MIN(l.data_validade) data_validade,\n"
    "                    SUM(COALESCE(ipl.peso, 0)) peso, SUM(l.tara_total) tara1,\n"
    "                    SUM(COALESCE(l.quantidade, p2.quantidade_embalagem, 1) * COALESCE(p2.embalagem_individual, 0)\n"
    "                        + COALESCE(e2.peso, 0) + COALESCE(p2.embalagem_coletiva, 0)) tara2\n"
    "               FROM korva_mat.nota_saida n2\n"
    "               JOIN korva_ven.item_pedido ip ON ip.sequencial_pedido = n2.sequencial_pedido\n"
    "               JOIN korva_ven.item_pedido_lote ipl ON ipl.id_item_pedido = ip.id_item_pedido\n"
    "               LEFT JOIN korva_pcp.lote_entrada l ON l.id_lote_entrada = ipl.id_lote\n"
    "               JOIN korva_ven.produto p2 ON p2.sequencial_produto = ip.sequencial_produto\n"
    "               LEFT JOIN korva_ven.embalagem e2 ON e2.id_embalagem = p2.id_embalagem\n"
    "              WHERE n2.sequencial_nota_saida = :sequencial_nota_saida\n"
    "              GROUP BY ip.sequencial_produto) le ON le.sequencial_produto = isp.sequencial_produto\n"
    "  LEFT JOIN (SELECT ip.sequencial_produto,\n"
    "                    SUM(CASE WHEN ip.modo_embarque = 'B' THEN COALESCE(ip.quantidade_peso_bruto, 0)\n"
    "                             ELSE COALESCE(ip.quantidade_peso, 0)\n"
    "                                  + CASE WHEN COALESCE(p3.tipo_classificacao, ' ') = 'CCO' THEN 0\n"
    "                                         ELSE (COALESCE(p3.embalagem_individual, 0) * COALESCE(p3.quantidade_embalagem, 0)\n"
    "                                               + COALESCE(e3.peso, 0) + COALESCE(p3.tara_producao, 0))\n"
    "                                              * COALESCE(ip.quantidade_faturar, 0) END END) peso_bruto_expedido\n"
    "               FROM korva_mat.nota_saida n3\n"
    "               JOIN korva_ven.item_pedido ip ON ip.sequencial_pedido = n3.sequencial_pedido\n"
    "               JOIN korva_ven.produto p3 ON p3.sequencial_produto = ip.sequencial_produto\n"
    "               LEFT JOIN korva_ven.embalagem e3 ON e3.id_embalagem = p3.id_embalagem\n"
    "              WHERE n3.sequencial_nota_saida = :sequencial_nota_saida\n"
    "              GROUP BY ip.sequencial_produto) ex ON ex.sequencial_produto = isp.sequencial_produto\n"
    " WHERE isp.sequencial_nota_saida = :sequencial_nota_saida\n"
    " ORDER BY isp.id_item_saida_produto");

// The monitoring settings of one company. The initial values stand for a company without a
// parameters row and make `monitora` answer no.
struct ParametrosMonitoramento
{
    // Tells a company without a row from one whose columns are all empty.
    bool encontrado = false;
    int utiliza = 0;
    QString layout;
    QString url;
    QString usuario;
    QString senha;
    QString codigoCancelamento;
};

// Reads the settings row of the company. With no row the untouched structure comes back instead of
// an error; deciding what that means is left to `monitora`.
ParametrosMonitoramento leParametros(db::Connection &c, qint64 empresa)
{
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT p.utiliza_monitoramento_viagem, p.web_service_host, p.web_service_url, p.web_service_usuario,\n"
                       "       p.web_service_senha, p.caminho_exportacao_xml, p.codigo_cancelamento, p.tipo_monitoramento,\n"
                       "       p.layout_integracao\n"
                       "  FROM korva_ven.parametros p WHERE p.codigo_empresa = :codigo_empresa"),
        db::Params{}.set(QStringLiteral("codigo_empresa"), empresa, db::ParamType::Integer));
    ParametrosMonitoramento p;
    if (rs.isEmpty())
        return p;
    p.encontrado = true;
    p.utiliza = inteiro(rs.value(0, QStringLiteral("UTILIZA_MONITORAMENTO_VIAGEM")));
    p.layout = textoColuna(rs.value(0, QStringLiteral("LAYOUT_INTEGRACAO")));
    // The address alone is trimmed, so one made of blanks counts as missing in `faltaParametro`.
    // User, password and cancellation code go on exactly as stored, blanks included.
    p.url = textoColuna(rs.value(0, QStringLiteral("WEB_SERVICE_URL"))).trimmed();
    p.usuario = textoColuna(rs.value(0, QStringLiteral("WEB_SERVICE_USUARIO")));
    p.senha = textoColuna(rs.value(0, QStringLiteral("WEB_SERVICE_SENHA")));
    p.codigoCancelamento = textoColuna(rs.value(0, QStringLiteral("CODIGO_CANCELAMENTO")));
    return p;
}

// The settings message that stops a call; empty when the call may go.
QString faltaParametro(const ParametrosMonitoramento &p)
{
    // The tests run in a fixed order and the first gap ends them: with both address and user
    // missing, only the address is reported.
    if (p.url.isEmpty())
        return QStringLiteral("URL do webservice não está parametrizado!");
    if (p.usuario.isEmpty())
        return QStringLiteral("O Usuário do webservice não está parametrizado!");
    if (p.senha.isEmpty())
        return QStringLiteral("A Senha do webservice não está parametrizado!");
    return {};
}

// All three must hold. The layout is compared exactly, so a lowercase letter or a trailing blank
// in the column switches monitoring off. Null columns do the same, since they were read as 0 and
// an empty text.
bool monitora(const ParametrosMonitoramento &p)
{
    return p.encontrado && p.utiliza == 1 && p.layout == u"R";
}

// Removes every slash at the end, not just one: "host/ws//" gives "host/ws". The result serves as
// the namespace of the stored copies; the call itself goes to the address as it was configured.
QString semBarraFinal(QString url)
{
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

} // namespace

// Gives the operation's element name, to which the answers append "Response". A value other than
// ImportarViagem yields the cancellation's name, so a new operation must be added here first.
QString nomeServico(TServico servico)
{
    return servico == TServico::ImportarViagem ? QStringLiteral("ImportarViagem") : QStringLiteral("CancelarViagem");
}

// Writes the record as the outermost one, detached from the namespace around it. A request record
// is named after its type, such as Viagem; an answer is named after the operation, such as
// ImportarViagemResponse, whatever its type is called.
void SerializaObjetoXML(QXmlStreamWriter &xml, const Contract &registro, TServico servico, bool retorno)
{
    const QString nome = retorno ? nomeServico(servico) + QStringLiteral("Response") : registro.type().xmlName;
    serializa(xml, registro, nome, servico, retorno, true);
}

// Builds the envelope text around a record and returns it; with a non-empty `arquivo` it also
// writes the text to disk. A request holds the user, an empty password element and the record
// inside the operation element. An answer holds just the record, which then sits inside an
// operation element of the same name.
QString GeraEnvelopeMonitoramento(const Contract &registro, const QString &usuario, const QString &arquivo,
    TServico servico, bool retorno, const QString &ns)
{
    QString saida;
    QXmlStreamWriter xml(&saida);
    // Without indentation the writer adds no blanks or line breaks between the elements, so the
    // text of a field such as " " can't be confused with layout.
    xml.setAutoFormatting(false);
    xml.writeStartDocument(QStringLiteral("1.0"));
    // Declared before any element is open, these three namespaces are held back and land on the
    // Envelope element. The soap one must be known by then, as it gives Envelope its prefix.
    xml.writeNamespace(EnvelopeNs, QStringLiteral("soap"));
    xml.writeNamespace(XsdNs, QStringLiteral("xsd"));
    xml.writeNamespace(XsiNs, QStringLiteral("xsi"));
    xml.writeStartElement(EnvelopeNs, QStringLiteral("Envelope"));
    xml.writeStartElement(QStringLiteral("Body"));
    const QString operacao = retorno ? nomeServico(servico) + QStringLiteral("Response") : nomeServico(servico);
    xml.writeStartElement(operacao);
    // Has to come straight after the start of the operation element, so that the declaration goes
    // into its tag.
    xml.writeDefaultNamespace(ns);
    // Answers skip the credentials: the user and the password element belong to a request alone.
    if (!retorno) {
        xml.writeStartElement(QStringLiteral("Login"));
        xml.writeDefaultNamespace(QString());
        xml.writeCharacters(usuario);
        xml.writeEndElement();
        // The password stays out of every stored copy.
        xml.writeEmptyElement(QStringLiteral("Senha"));
        // The tag of the empty password element is still open here, so this xmlns="" lands on it
        // and not on the record that follows. Moving the line after another write would change
        // which element gets it.
        xml.writeDefaultNamespace(QString());
    }
    SerializaObjetoXML(xml, registro, servico, retorno);
    xml.writeEndElement(); // operation
    xml.writeEndElement(); // Body
    xml.writeEndElement(); // Envelope
    xml.writeEndDocument();
    // QXmlStreamWriter writes encoding-less declarations for strings; the stored copy names its encoding.
    saida.replace(QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    // writeEndDocument ends the text with a line break, which is cut off so that the returned text
    // stops at the closing Envelope tag.
    if (saida.endsWith(u'\n'))
        saida.chop(1);

    if (!arquivo.isEmpty()) {
        const QFileInfo info(arquivo);
        // A folder that doesn't exist means no file and no error; the text is returned all the
        // same. Only a failure to open or write inside an existing folder raises.
        if (QDir(info.path()).exists()) {
            // A path that ends in a slash has no file name and gets the standard one: "C:/xml/"
            // becomes "C:/xml/XMLEnvioViagem.xml". Without the slash, the last part is taken as
            // the file's name, even if it was meant as a folder.
            const QString destino = info.fileName().isEmpty() ? arquivo + QStringLiteral("XMLEnvioViagem.xml") : arquivo;
            QFile f(destino);
            // Written as UTF-8 to agree with the encoding named in the declaration. An earlier
            // file of the same name is replaced.
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(saida.toUtf8()) < 0)
                throw core::Error(QStringLiteral("Não foi possível gravar o XML da viagem em %1: %2").arg(destino, f.errorString()));
        }
    }
    return saida;
}

TIntegracaoMonitoramento::TIntegracaoMonitoramento(db::Connection &connection, int timeoutMs)
    : m_c(connection)
    , m_timeoutMs(timeoutMs)
{}

// Fills the trip level by level: one query for the head, one for the deliveries, one per delivery
// for its invoices and one per invoice for its items. Two deliveries of three invoices each thus
// take 1 + 1 + 2 + 6 = 10 queries, besides the server's clock. False means that the head wasn't
// found, and `viagem` is then untouched.
bool TIntegracaoMonitoramento::MontaViagemMonitoramento(Contract &viagem, qint64 sequencialRomaneio)
{
    const db::Params romaneio = db::Params{}.set(QStringLiteral("sequencial_romaneio"), sequencialRomaneio, db::ParamType::Integer);
    const db::ResultSet rv = m_c.query(SqlViagem, romaneio);
    if (rv.isEmpty())
        return false;
    const Linha v{rv, 0};
    viagem.setString(QStringLiteral("Identificador"), textoColuna(v[QStringLiteral("IDENTIFICADOR")]));
    // The database query has no column for these numbers, so they go as 0. Texts without a source
    // go as a single space instead, which keeps them from being treated as empty.
    for (const char *campo : {"IdCliente", "IdEmbarcador", "IdUnidade", "IdCooperativa"})
        viagem.setInt(QString::fromLatin1(campo), 0);
    viagem.setInt(QStringLiteral("IdTransportadora"), inteiro(v[QStringLiteral("ID_TRANSPORTADORA")]));
    viagem.setString(QStringLiteral("CNPJUnidade"), textoColuna(v[QStringLiteral("CNPJ_UNIDADE")]));
    viagem.setString(QStringLiteral("CodigoOrigem"), textoColuna(v[QStringLiteral("CODIGO_ORIGEM")]));
    viagem.setString(QStringLiteral("Origem"), QStringLiteral(" "));
    viagem.setString(QStringLiteral("CodigoDestino"), textoColuna(v[QStringLiteral("CODIGO_DESTINO")]));
    viagem.setString(QStringLiteral("Destino"), textoColuna(v[QStringLiteral("DESTINO")]));
    viagem.setInt(QStringLiteral("TemperaturaMinima"), inteiro(v[QStringLiteral("TEMPERATURA_MINIMA")]));
    viagem.setInt(QStringLiteral("TemperaturaMaxima"), inteiro(v[QStringLiteral("TEMPERATURA_MAXIMA")]));
    viagem.setString(QStringLiteral("Produto"), QStringLiteral(" "));
    viagem.setString(QStringLiteral("Observacoes"), QStringLiteral(" "));
    viagem.setString(QStringLiteral("Motorista"), textoColuna(v[QStringLiteral("MOTORISTA")]));
    viagem.setString(QStringLiteral("Placa"), textoColuna(v[QStringLiteral("PLACA")]));
    viagem.setString(QStringLiteral("FoneMotorista"), textoColuna(v[QStringLiteral("FONE_MOTORISTA")]));
    viagem.setString(QStringLiteral("Tipo"), textoColuna(v[QStringLiteral("TIPO")]));
    viagem.setDecimal(QStringLiteral("Peso"), decimalDe(v[QStringLiteral("PESO")]));
    viagem.setDecimal(QStringLiteral("Cubagem"), Decimal());
    viagem.setInt(QStringLiteral("ViagemPrioritaria"), 0);

    // Read once, before the loops, so that the remaining days of all items are counted from the
    // same moment, and by the server's clock rather than this machine's.
    const QDateTime agora = m_c.serverDateTime();
    const db::ResultSet re = m_c.query(SqlEntregas, romaneio);
    soap::Array entregas(soap_interfaces::tripListType(QStringLiteral("ArrayOfEntrega")));
    // Both stay invalid until the first delivery sets them; that is how the loop recognises the
    // first one and how the end notices that there was none.
    QDateTime inicio;
    QDateTime fim;
    // Value of the whole trip in millionths, summed across all deliveries, unlike the two sums
    // that start again inside the loop.
    qint64 valorViagem = 0;
    for (int i = 0; i < re.rowCount(); ++i) {
        const Linha e{re, i};
        // The entry is created in the list first and then filled through this reference, so the
        // list may only be handed on once the loop is done.
        Contract &entrega = entregas.appendContract();
        // Narrowed to 16 bits: a load order up to 32767 passes unchanged.
        entrega.setInt(QStringLiteral("Sequencia"), qint16(inteiro(e[QStringLiteral("SEQUENCIA")])));
        entrega.setString(QStringLiteral("Codigo"), textoColuna(e[QStringLiteral("CODIGO")]));
        entrega.setString(QStringLiteral("Referencia"), textoColuna(e[QStringLiteral("REFERENCIA")]));
        entrega.setDecimal(QStringLiteral("Latitude"), decimalDe(e[QStringLiteral("LATITUDE")]));
        entrega.setDecimal(QStringLiteral("Longitude"), decimalDe(e[QStringLiteral("LONGITUDE")]));
        // The query takes both columns from the same expression, so start and end of a delivery
        // are equal. The two are still treated apart below, so that the trip's span follows if the
        // query ever tells them apart.
        const QDateTime inicioEntrega = dataHora(e[QStringLiteral("ESTIMATIVA_INICIO")]);
        const QDateTime fimEntrega = dataHora(e[QStringLiteral("ESTIMATIVA_FIM")]);
        entrega.setDateTime(QStringLiteral("EstimativaInicio"), inicioEntrega);
        entrega.setDateTime(QStringLiteral("EstimativaFim"), fimEntrega);
        entrega.setDecimal(QStringLiteral("Cubagem"), Decimal());
        entrega.setString(QStringLiteral("Endereco"), textoColuna(e[QStringLiteral("ENDERECO")]));
        entrega.setString(QStringLiteral("Bairro"), textoColuna(e[QStringLiteral("BAIRRO")]));
        entrega.setString(QStringLiteral("Cidade"), textoColuna(e[QStringLiteral("CIDADE")]));

        // These keys pick the invoices of this delivery. With place 12, the invoices of that place
        // are taken and the client is ignored; with place 0, those of the client's orders that
        // name no place. The shipping list is passed again because the query limits the invoices
        // to the same set of lists.
        db::Params pn = db::Params{}
                            .set(QStringLiteral("sequencial_romaneio"), sequencialRomaneio, db::ParamType::Integer)
                            .set(QStringLiteral("sequencial_local_entrega"), e[QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")].toLongLong(), db::ParamType::Integer)
                            .set(QStringLiteral("codigo_cliente"), e[QStringLiteral("CODIGO_CLIENTE")].toLongLong(), db::ParamType::Integer);
        const db::ResultSet rn = m_c.query(SqlNotas, pn);
        soap::Array notas(soap_interfaces::tripListType(QStringLiteral("ArrayOfNotaFiscal")));
        // Sums of this delivery alone, in millionths, started afresh for each one.
        qint64 pesoEntrega = 0;
        qint64 valorEntrega = 0;
        for (int j = 0; j < rn.rowCount(); ++j) {
            const Linha n{rn, j};
            Contract &nota = notas.appendContract();
            nota.setInt(QStringLiteral("Sequencia"), qint16(inteiro(n[QStringLiteral("SEQUENCIA")])));
            nota.setString(QStringLiteral("Numero"), textoColuna(n[QStringLiteral("NUMERO")]));
            nota.setInt(QStringLiteral("Serie"), inteiro(n[QStringLiteral("SERIE")]));
            nota.setString(QStringLiteral("TipoOperacao"), QStringLiteral("E"));
            nota.setString(QStringLiteral("Referencia"), textoColuna(n[QStringLiteral("REFERENCIA")]));
            // One estimate serves as both start and end of the invoice; the order's delivery date
            // comes first and the invoice's issue-out date stands in when it is empty.
            const QDateTime estimativa = dataHora(n[QStringLiteral("ESTIMATIVA")]);
            nota.setDateTime(QStringLiteral("EstimativaInicio"), estimativa);
            nota.setDateTime(QStringLiteral("EstimativaFim"), estimativa);
            nota.setDecimal(QStringLiteral("Peso"), decimalDe(n[QStringLiteral("PESO")]));
            nota.setDecimal(QStringLiteral("PesoLiquido"), decimalDe(n[QStringLiteral("PESO_LIQUIDO")]));
            nota.setDecimal(QStringLiteral("Cubagem"), Decimal());
            nota.setDecimal(QStringLiteral("Valor"), decimalDe(n[QStringLiteral("VALOR")]));
            nota.setString(QStringLiteral("Observacoes"), textoColuna(n[QStringLiteral("OBSERVACOES")]));
            nota.setString(QStringLiteral("CodigoVendedor"), textoColuna(n[QStringLiteral("CODIGO_VENDEDOR")]));
            // No column feeds these names and codes, so each carries the one-space filler, as do
            // the contact fields further down.
            for (const char *campo : {"CodigoPromotor", "CodigoSupervisor", "CodigoGerente"})
                nota.setString(QString::fromLatin1(campo), QStringLiteral(" "));
            nota.setString(QStringLiteral("NomeVendedor"), textoColuna(n[QStringLiteral("NOME_VENDEDOR")]));
            nota.setString(QStringLiteral("FoneVendedor"), textoColuna(n[QStringLiteral("FONE_VENDEDOR")]));
            nota.setString(QStringLiteral("EmailVendedor"), textoColuna(n[QStringLiteral("EMAIL_VENDEDOR")]));
            for (const char *campo : {"NomeSupervisor", "FoneSupervisor", "EmailSupervisor", "NomePromotor", "FonePromotor",
                     "EmailPromotor", "NomeGerente", "FoneGerente", "EmailGerente"})
                nota.setString(QString::fromLatin1(campo), QStringLiteral(" "));
            nota.setInt(QStringLiteral("DivisaoEmpresarial"), 1);

            // The items are fetched by the invoice's own key rather than its printed number, which
            // the query for the invoices brings along for this purpose.
            const db::ResultSet ri = m_c.query(SqlItens,
                db::Params{}.set(QStringLiteral("sequencial_nota_saida"), n[QStringLiteral("SEQUENCIAL_NOTA_SAIDA")].toLongLong(),
                    db::ParamType::Integer));
            soap::Array itens(soap_interfaces::tripListType(QStringLiteral("ArrayOfItem")));
            for (int k = 0; k < ri.rowCount(); ++k) {
                const Linha it{ri, k};
                Contract &item = itens.appendContract();
                // The line number is one byte on the wire: lines past the 255th all carry 255.
                item.setInt(QStringLiteral("Sequencia"), qMin(k + 1, 255));
                item.setString(QStringLiteral("Codigo"), textoColuna(it[QStringLiteral("CODIGO")]));
                item.setString(QStringLiteral("Descricao"), textoColuna(it[QStringLiteral("DESCRICAO")]));
                item.setString(QStringLiteral("Unidade"), textoColuna(it[QStringLiteral("UNIDADE")]));
                item.setDecimal(QStringLiteral("Quantidade"), decimalDe(it[QStringLiteral("QUANTIDADE")]));
                item.setDecimal(QStringLiteral("ValorUnitario"), decimalDe(it[QStringLiteral("VALOR_UNITARIO")]));
                item.setDecimal(QStringLiteral("PesoUnitario"), decimalDe(it[QStringLiteral("PESO_UNITARIO")]));
                item.setDecimal(QStringLiteral("PesoTotalBruto"), decimalDe(it[QStringLiteral("PESO_TOTAL_BRUTO")]));
                item.setDecimal(QStringLiteral("PesoTotalLiquido"), decimalDe(it[QStringLiteral("PESO_TOTAL_LIQUIDO")]));
                item.setDecimal(QStringLiteral("PesoLiquidoUnitario"), Decimal());
                item.setDecimal(QStringLiteral("CubagemUnitaria"), Decimal());
                item.setString(QStringLiteral("Lote"), QStringLiteral(" "));
                // Dates of no batch stay absent (nil on the wire) rather than a made-up day.
                const QVariant validade = it[QStringLiteral("VALIDO_ATE")];
                if (!validade.isNull())
                    item.setDateTime(QStringLiteral("ValidoAte"), dataHora(validade));
                const QVariant fabricacao = it[QStringLiteral("FABRICADO_EM")];
                if (!fabricacao.isNull())
                    item.setDateTime(QStringLiteral("FabricadoEm"), dataHora(fabricacao));
                // Whole days from the server's clock to the expiry, cut toward zero. From the 10th
                // at 18:00 to the 15th at 00:00 there are 367200 seconds, which gives 4. An expiry
                // 6 hours past still gives 0, one 30 hours past gives -1. Without an expiry date
                // the result is 0 as well, so the number alone doesn't tell these cases apart.
                item.setInt(QStringLiteral("DiasValidade"),
                    validade.isNull() ? 0 : qint32(agora.secsTo(dataHora(validade)) / 86400));
            }
            // Hands the finished list over by move; `itens` must not be used after this, and items
            // added later would not reach the invoice.
            nota.setArray(QStringLiteral("Itens"), std::move(itens));
            // The sums use the columns of the query and not the rounded figures. The trip's value
            // is added invoice by invoice for the same reason: two deliveries of 10.04 each show
            // 10.0, while the trip shows 20.1, from 20.08, and not 20.0.
            pesoEntrega += milionesimos(n[QStringLiteral("PESO")]);
            valorEntrega += milionesimos(n[QStringLiteral("VALOR")]);
            valorViagem += milionesimos(n[QStringLiteral("VALOR")]);
        }
        entrega.setArray(QStringLiteral("NotasFiscais"), std::move(notas));
        // The trip starts with its earliest delivery and ends with its latest. A delivery without
        // a date takes part with the zero point 30/12/1899, which then becomes the start of the
        // trip.
        if (!inicio.isValid() || inicioEntrega < inicio)
            inicio = inicioEntrega;
        if (!fim.isValid() || fimEntrega > fim)
            fim = fimEntrega;
        // Rounded to one decimal only here, after the last invoice was added. The invoices inside
        // keep the full precision of their columns, so their sum can differ slightly from this
        // figure.
        entrega.setDecimal(QStringLiteral("Valor"), umaCasa(valorEntrega));
        entrega.setDecimal(QStringLiteral("Peso"), umaCasa(pesoEntrega));
    }
    viagem.setArray(QStringLiteral("Entregas"), std::move(entregas));
    // Used when the trip has no deliveries. Such a trip is still complete for this method: it
    // returns true with an empty list, a value of zero and this date at both ends.
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    viagem.setDateTime(QStringLiteral("EstimativaInicio"), inicio.isValid() ? inicio : zero);
    viagem.setDateTime(QStringLiteral("EstimativaFim"), fim.isValid() ? fim : zero);
    viagem.setDecimal(QStringLiteral("Valor"), umaCasa(valorViagem));
    return true;
}

namespace {

// A call of the service with the company's settings: nothing when the company does not monitor trips by
// this layout, the settings message when one is missing, else the call, whose failure becomes the message.
template<typename Chamada>
RetornoMonitoramento chamaServico(db::Connection &c, qint64 codigoEmpresa, int timeoutMs, Chamada chamada)
{
    // The result is filled step by step and returned in whatever state it has reached. Untouched
    // means that monitoring is off, a message without a call means a missing setting. Reading the
    // settings lies outside the try block, so a database failure there reaches the caller as an
    // exception.
    RetornoMonitoramento r;
    const ParametrosMonitoramento p = leParametros(c, codigoEmpresa);
    if (!monitora(p))
        return r;
    // Assigned to the result directly: a gap is thus already the answer, and an empty text leaves
    // the message free for the call.
    r.mensagem = faltaParametro(p);
    if (!r.mensagem.isEmpty())
        return r;
    try {
        // The client is made for this one call from the company's address and the time limit
        // given.
        const std::shared_ptr<soap_interfaces::SiviraFullWebServiceSoap> servico
            = soap_interfaces::GetSiviraFullWebServiceSoap(false, p.url, nullptr, timeoutMs);
        chamada(r, p, *servico);
    } catch (...) {
        // Catches everything thrown by the call, including database errors while building the trip
        // or recording the outcome. Only the message is replaced: what `chamada` had already put
        // in `r`, such as the XML sent or the status, stays for the caller to see.
        r.mensagem = QStringLiteral("Falha no envio do XML. Erro: ") + core::exceptionMessage(std::current_exception());
    }
    return r;
}

// The service's answer: its Id as the status, and the Id, " - " and its message as the message.
void leRetorno(RetornoMonitoramento &r, const Contract &retorno)
{
    // An Id of 57 with the message "Importada" gives status 57 and "57 - Importada". The methods
    // that record the outcome take an Id above zero as acceptance and anything else as refusal.
    r.status = retorno.intValue(QStringLiteral("Id"));
    r.mensagem = QString::number(r.status) + QStringLiteral(" - ") + retorno.string(QStringLiteral("Mensagem"));
}

} // namespace

// Builds, sends and, with `gravar`, records one trip. Without `gravar` the trip is sent just the
// same, and only the shipping list's row is left alone.
RetornoMonitoramento TIntegracaoMonitoramento::EnviarViagemMonitoramento(bool gravar, qint64 sequencialRomaneio, qint64 codigoEmpresa)
{
    return chamaServico(m_c, codigoEmpresa, m_timeoutMs,
        [&](RetornoMonitoramento &r, const ParametrosMonitoramento &p, soap_interfaces::SiviraFullWebServiceSoap &servico) {
            ContractPtr viagem = soap_interfaces::newTripRecord(QStringLiteral("Viagem"));
            // Ends the call before the service is contacted. The message is set here because an
            // untouched result would look like monitoring switched off.
            if (!MontaViagemMonitoramento(*viagem, sequencialRomaneio)) {
                r.mensagem = QStringLiteral("Romaneio %1 não encontrado: a viagem não foi enviada.").arg(sequencialRomaneio);
                return;
            }
            const QString ns = semBarraFinal(p.url);
            // Made before the call, so that the result still holds what was to be sent when the
            // service fails. The empty path means that no file is written.
            r.xmlEnvio = GeraEnvelopeMonitoramento(*viagem, p.usuario, QString(), TServico::ImportarViagem, false, ns);
            const ContractPtr retorno = servico.ImportarViagem(p.usuario, p.senha, *viagem);
            r.xmlRetorno = GeraEnvelopeMonitoramento(*retorno, p.usuario, QString(), TServico::ImportarViagem, true, ns);
            leRetorno(r, *retorno);
            // Reached only once an answer has come and been read. If the call raises, the shipping
            // list keeps its earlier monitoring state.
            if (gravar)
                GravaEnvioMonitoramento(r.xmlEnvio, r.xmlRetorno, r.status, sequencialRomaneio);
        });
}

// Cancels a trip by the service's number, the identifier and the CNPJ, along with the cancellation
// code from the settings. No copy of the request is made, so `xmlEnvio` isn't filled here; the
// answer is kept as in a sending.
RetornoMonitoramento TIntegracaoMonitoramento::CancelarViagemMonitoramento(qint32 idViagem, const QString &identificador,
    const QString &cnpj, bool gravar, qint64 codigoEmpresa)
{
    return chamaServico(m_c, codigoEmpresa, m_timeoutMs,
        [&](RetornoMonitoramento &r, const ParametrosMonitoramento &p, soap_interfaces::SiviraFullWebServiceSoap &servico) {
            const ContractPtr retorno = servico.CancelarViagem(p.usuario, p.senha, idViagem, identificador, cnpj, p.codigoCancelamento);
            r.xmlRetorno = GeraEnvelopeMonitoramento(*retorno, p.usuario, QString(), TServico::CancelarViagem, true, semBarraFinal(p.url));
            leRetorno(r, *retorno);
            if (gravar) {
                bool ok = false;
                // The identifier sent with a trip is the shipping list's number, so it leads back
                // to the row: " 4821 " gives 4821, while "4821A" raises. That happens after the
                // service has answered, so the wrapper returns the error as the message beside the
                // status and the answer already stored.
                const qint64 chave = identificador.trimmed().toLongLong(&ok);
                if (!ok)
                    throw core::Error(QStringLiteral("O identificador da viagem \"%1\" não é um romaneio.").arg(identificador));
                GravaCancelamentoMonitoramento(r.status, chave);
            }
        });
}

// Stores both XML texts on the shipping list whatever the answer was, and sets the monitoring
// state by the status. Date and user come from the database session, not from this machine.
void TIntegracaoMonitoramento::GravaEnvioMonitoramento(const QString &xmlEnvio, const QString &xmlRetorno, qint32 status,
    qint64 sequencialRomaneio)
{
    db::Params p = db::Params{}
                       .set(QStringLiteral("XML_ENVIO"), xmlEnvio, db::ParamType::String)
                       .set(QStringLiteral("XML_RETORNO"), xmlRetorno, db::ParamType::String)
                       .set(QStringLiteral("ROMANEIO"), sequencialRomaneio, db::ParamType::Integer);
    // Acceptance: the state becomes 'A' and the service's Id is kept as the protocol. That
    // parameter is added only in this branch because the other statement has no placeholder for
    // it.
    if (status > 0) {
        p.set(QStringLiteral("PROTOCOLO"), status, db::ParamType::Integer);
        m_c.execute(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET XML_ENVIO_MONITORAMENTO = :XML_ENVIO, XML_RETORNO_MONITORAMENTO = :XML_RETORNO,\n"
                                   "       STATUS_MONITORAMENTO = 'A', DATA_ENVIO_MONITORAMENTO = SYSDATE, USUARIO_ENVIO_MONITORAMENTO = USER,\n"
                                   "       PROTOCOLO_ENVIO_MONI = :PROTOCOLO\n"
                                   " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"),
            p);
    } else {
        // Refusal: the state becomes 'P', and date, user and protocol are cleared, so nothing of
        // an earlier accepted sending remains beside the texts of the refused one.
        m_c.execute(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET XML_ENVIO_MONITORAMENTO = :XML_ENVIO, XML_RETORNO_MONITORAMENTO = :XML_RETORNO,\n"
                                   "       STATUS_MONITORAMENTO = 'P', DATA_ENVIO_MONITORAMENTO = NULL, USUARIO_ENVIO_MONITORAMENTO = NULL,\n"
                                   "       PROTOCOLO_ENVIO_MONI = NULL\n"
                                   " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"),
            p);
    }
}

void TIntegracaoMonitoramento::GravaCancelamentoMonitoramento(qint32 status, qint64 sequencialRomaneio)
{
    // A refused cancellation changes nothing, so the shipping list keeps the state its sending
    // gave it.
    if (status <= 0)
        return;
    // Changes only the state, date and user of the cancellation. The protocol and the XML texts of
    // the sending stay on the row, and the text of the cancellation's answer goes back to the
    // caller without being stored here.
    m_c.execute(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'C', DATA_CANCELAMENTO_MONI = SYSDATE,\n"
                               "       USUARIO_CANCELAMENTO_MONI = USER\n"
                               " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"),
        db::Params{}.set(QStringLiteral("ROMANEIO"), sequencialRomaneio, db::ParamType::Integer));
}

} // namespace korva::integrations
