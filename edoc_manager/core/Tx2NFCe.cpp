/*
 * Turns one PDV coupon into the tx2 text of an NFC-e or NF-e, reads the parameters that rule it,
 * and stores a copy of the text. montarTx2NFCe runs a short-lived builder: it loads the coupon row
 * and its items, sets the layout flags from the send type and the versions, then fills the
 * coupon's NFCe list with header, totals, items, payments and e-mail, in that order. The flags are
 * shared by the later steps, and the payment step rereads the lines the header wrote, so the order
 * matters. Null is the common value for a field that does not apply. leParametrosNFCe gives the
 * parameters the context carries, and gravarTx2NFCe saves the text on the coupon without letting a
 * failure stop the caller.
 */
#include "edoc_manager/core/Tx2NFCe.h"

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/ConsultasEdoc.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "globals/U_Strings.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/fiscal/SpdComponents.h"

#include <QHash>
#include <QRegularExpression>

#include <initializer_list>
#include <map>

namespace korva::edoc_manager {

namespace db = korva::db;

namespace {

// Key of the technical note in the validity lookups. Both emVigor() and the payment step use it,
// each with its own note version.
const QString NotaIntermediador = QStringLiteral("2020.006");
// A coupon whose CPF equals this text has an anonymous consumer: cabecalho() then leaves name,
// address and phone of the recipient Null. The comparison is exact, so a Null CPF does not count
// as anonymous.
const QString Anonimo = QStringLiteral("00000000000");

// Binds :ID_CUPOM for the coupon, item and receipt queries and for the update of the stored text.
// The id is bound as Float because it travels as a double.
db::Params porCupom(double id)
{
    return db::Params{}.set(QStringLiteral("ID_CUPOM"), id, db::ParamType::Float);
}

// One row of a table read whole, by column name in upper case (PostgreSQL answers in lower case).
class Registro
{
public:
    // A default record stands for "no row": v() gives Null for whatever column is asked, s() empty
    // text and d() zero.
    Registro() = default;
    // A column name that occurs twice keeps its last value, since insert() replaces. Joined
    // columns that would hide one of the table's own therefore need an alias in the SQL, such as
    // CNPJ AS CNPJ_EMPRESA.
    Registro(const db::ResultSet &r, int linha)
    {
        for (int c = 0; c < r.columnCount(); ++c)
            m_valores.insert(r.columns().at(c).name.toUpper(), r.value(linha, c));
    }
    // Tells a missing row from a row whose columns are all Null: the second still has its column
    // names and is not empty.
    bool vazio() const { return m_valores.isEmpty(); }
    // An empty text is Null, as the ERP's database keeps it.
    QVariant v(const char *coluna) const
    {
        // The name must be given in upper case. A column the query did not select also comes out
        // as Null, with no error, so a misspelt name looks just like an empty field.
        const QVariant x = m_valores.value(QString::fromLatin1(coluna));
        return x.isNull() || (x.typeId() == QMetaType::QString && x.toString().isEmpty()) ? QVariant() : x;
    }
    // s() and d() flatten Null to empty text and zero. Use nulo() or v() where "not filled" has to
    // differ from "zero".
    QString s(const char *coluna) const { return v(coluna).toString(); }
    double d(const char *coluna) const { return v(coluna).toDouble(); }
    bool nulo(const char *coluna) const { return v(coluna).isNull(); }

private:
    QHash<QString, QVariant> m_valores;
};

// Reads row 0 and ignores the rest, so the query itself must be the one that narrows to a single
// row. No row gives the empty record.
Registro primeiro(db::Connection &c, const QString &sql, const db::Params &p)
{
    const db::ResultSet r = c.query(sql, p);
    return r.isEmpty() ? Registro() : Registro(r, 0);
}

// Keeps the order of the query. For the items this order becomes their number in the document, and
// for the receipts it decides which one is checked first.
QList<Registro> todos(db::Connection &c, const QString &sql, const db::Params &p)
{
    const db::ResultSet r = c.query(sql, p);
    QList<Registro> out;
    out.reserve(r.rowCount());
    for (int k = 0; k < r.rowCount(); ++k)
        out.append(Registro(r, k));
    return out;
}

// Exact, case-sensitive comparison: "isento" is not found in a list that holds "ISENTO", so
// callers bring the value to upper case first where needed.
bool em(const QString &valor, std::initializer_list<const char *> lista)
{
    for (const char *x : lista)
        if (valor == QLatin1String(x))
            return true;
    return false;
}

// Turns empty text into Null, so that a value built by trimming or stripping ends up the same as a
// column that was never filled.
QVariant texto(const QString &t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Two fixed decimals with a point, whatever the locale: 1234.5 gives "1234.50". Zero gives "0.00"
// and not Null; fields that must vanish at zero are guarded by their callers.
QVariant dinheiro(double v)
{
    return QString::number(v, 'f', 2);
}

// Both arguments are evaluated before the call, so the value must be harmless to compute even when
// the condition is false. It is no substitute for an if around a costly or invalid operation.
QVariant se(bool condicao, const QVariant &valor)
{
    return condicao ? valor : QVariant();
}

// Phones: the digits left-filled with zeros to 12, then their last 11; Null when blank.
QVariant fone(const QVariant &v)
{
    // With ten digits, "1234567890" becomes "001234567890" and then "01234567890". With thirteen,
    // "5512345678901" is already longer than 12, is not cut by the filling, and ends as
    // "12345678901", without its first two digits.
    const QString digitos = globals::SomenteNumeros(v.toString().trimmed());
    if (digitos.isEmpty())
        return {};
    return digitos.rightJustified(12, QLatin1Char('0')).right(11);
}

// Lowers the whole text, then raises the first letter after each character that is neither letter
// nor digit. "SANTA BARBARA D'OESTE" gives "Santa Barbara D'Oeste", and small words are raised
// too. A letter right after a digit stays lower: "2A" gives "2a".
QString iniciaisMaiusculas(const QString &t)
{
    QString out = t.toLower();
    bool inicio = true;
    for (QChar &ch : out) {
        if (inicio && ch.isLetter())
            ch = ch.toUpper();
        inicio = !ch.isLetterOrNumber();
    }
    return out;
}

// The date-time of the new layouts. The coupon's emission is a date-time of the database server, which keeps
// Brasilia's time: its wall time is written with the server's offset ("2026-12-14T10:30:00-03:00"), the instant
// it is in every state, on the date the key was made of.
QString dataHoraNFCe(const QDateTime &data)
{
    return fiscal::TspdComponent::DataHoraDoServidor(data);
}

// The LEFT JOINs keep the coupon's row even without client, rural property, category or
// parameters; their columns are then Null. The suffixes _CLIENTE and _PROPRIEDADE are part of a
// contract: cabecalho() builds the column names from them at run time, so both groups need the
// same set of address columns, and a renamed alias would silently read as Null.
const char *const SqlCupom = "SELECT C.*, E.RAZAO_SOCIAL, E.NOME_FANTASIA, E.CNPJ AS CNPJ_EMPRESA, E.LOGRADOURO AS LOGRADOURO_EMPRESA, "
                             "E.NUMERO AS NUMERO_EMPRESA, E.BAIRRO AS BAIRRO_EMPRESA, E.CEP AS CEP_EMPRESA, E.FONE AS FONE_EMPRESA, "
                             "E.INSCRICAO_ESTADUAL AS IE_EMPRESA, E.REGIME_TRIBUTARIO, CE.DESCRICAO AS CIDADE_EMPRESA, CE.UF AS UF_EMPRESA, "
                             "CE.CODIGO_IBGE AS IBGE_EMPRESA, "
                             "EN.NOME AS NOME_CLIENTE, EN.TIPO_PESSOA, EN.LOGRADOURO AS LOGRADOURO_CLIENTE, EN.NUMERO AS NUMERO_CLIENTE, "
                             "EN.BAIRRO AS BAIRRO_CLIENTE, EN.CEP AS CEP_CLIENTE, EN.FONE AS FONE_CLIENTE, EN.INSCRICAO_ESTADUAL AS IE_CLIENTE, "
                             "EN.SUFRAMA, EN.NAO_CONTRIBUINTE_ICMS, CC.DESCRICAO AS CIDADE_CLIENTE, CC.UF AS UF_CLIENTE, "
                             "CC.CODIGO_IBGE AS IBGE_CLIENTE, "
                             "PR.CNPJ AS CNPJ_PROPRIEDADE, PR.LOGRADOURO AS LOGRADOURO_PROPRIEDADE, PR.NUMERO AS NUMERO_PROPRIEDADE, "
                             "PR.BAIRRO AS BAIRRO_PROPRIEDADE, PR.CEP AS CEP_PROPRIEDADE, PR.FONE AS FONE_PROPRIEDADE, "
                             "CP.DESCRICAO AS CIDADE_PROPRIEDADE, CP.UF AS UF_PROPRIEDADE, CP.CODIGO_IBGE AS IBGE_PROPRIEDADE, "
                             "CAT.UTILIZA_INTERMEDIADOR, CAT.CNPJ_INTERMEDIADOR, CAT.IDENTIFICACAO_PERFIL, "
                             "P.IDENTIFICACAO_AMBIENTE_NFCE, P.CNPJ_RESP_TECNICO, P.NOME_RESP_TECNICO, P.EMAIL_RESP_TECNICO, P.FONE_RESP_TECNICO, "
                             "M.CODIGO AS MODELO_EFD "
                             "FROM KORVA_PDV.CUPOM C "
                             "LEFT JOIN KORVA_PDV.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD "
                             "LEFT JOIN KORVA_PDV.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
                             "LEFT JOIN KORVA_PDV.CIDADE CE ON CE.ID_CIDADE = E.ID_CIDADE "
                             "LEFT JOIN KORVA_PDV.ENTIDADE EN ON EN.ID_ENTIDADE = C.ID_ENTIDADE "
                             "LEFT JOIN KORVA_PDV.CIDADE CC ON CC.ID_CIDADE = EN.ID_CIDADE "
                             "LEFT JOIN KORVA_PDV.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL "
                             "LEFT JOIN KORVA_PDV.CIDADE CP ON CP.ID_CIDADE = PR.ID_CIDADE "
                             "LEFT JOIN KORVA_PDV.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO "
                             "LEFT JOIN KORVA_PDV.PARAMETROS P ON P.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
                             "WHERE C.ID_CUPOM = :ID_CUPOM";

// SEQUENCIAL_INS sets the order and ID_CUPOM_ITEM breaks ties, so the items get the same numbers
// each time the text is built. The product columns come after I.*, so one with the same name as an
// item column takes its place.
const char *const SqlItens = "SELECT I.*, PR.CODIGO AS CODIGO_PRODUTO, PR.DESCRICAO AS DESCRICAO_PRODUTO, PR.CODIGO_BARRAS, PR.UNIDADE, PR.NCM, "
                             "PR.CEST, N.DESCRICAO AS DESCRICAO_NATUREZA "
                             "FROM KORVA_PDV.CUPOM_ITEM I "
                             "LEFT JOIN KORVA_PDV.PRODUTO PR ON PR.ID_PRODUTO = I.ID_PRODUTO "
                             "LEFT JOIN KORVA_PDV.NATUREZA_OPERACAO N ON N.CODIGO_NATUREZA_OPERACAO = I.CODIGO_NATUREZA_OPERACAO "
                             "WHERE I.ID_CUPOM = :ID_CUPOM ORDER BY I.SEQUENCIAL_INS, I.ID_CUPOM_ITEM";

// The receipts that go into the text: the terminal ones (origin T, approved by the card terminal and not
// undone), then the manual ones (origin M or none).
const char *const SqlRecebimentos =
    "SELECT R.*, F.CODIGO_FORMA_PGTO_SEFAZ, F.DESC_MEIO_PAGAMENTO_SEFAZ, F.TIPO_PAGAMENTO, O.DESCRICAO AS DESCRICAO_OPERADORA, "
    "O.ID_ENTIDADE AS ENTIDADE_OPERADORA, EO.CPF_CNPJ AS DOCUMENTO_OPERADORA, "
    "CASE WHEN R.ORIGEM = 'T' THEN 0 ELSE 1 END AS ORDEM_TIPO "
    "FROM KORVA_PDV.CUPOM_RECEBIMENTO R "
    "LEFT JOIN KORVA_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO "
    "LEFT JOIN KORVA_PDV.CARTAO_OPERADORA O ON O.ID_CARTAO_OPERADORA = R.ID_CARTAO_OPERADORA "
    "LEFT JOIN KORVA_PDV.ENTIDADE EO ON EO.ID_ENTIDADE = O.ID_ENTIDADE "
    "WHERE R.ID_CUPOM = :ID_CUPOM AND ((R.ORIGEM = 'T' "
    "AND EXISTS (SELECT 1 FROM KORVA_PDV.TEF_OPERACAO T WHERE T.ID_CUPOM_RECEBIMENTO = R.ID_CUPOM_RECEBIMENTO AND T.TIPO_OPERACAO = 'CRT') "
    "AND NOT EXISTS (SELECT 1 FROM KORVA_PDV.TEF_OPERACAO T WHERE T.ID_CUPOM_RECEBIMENTO = R.ID_CUPOM_RECEBIMENTO AND T.TIPO_OPERACAO = 'CNC')) "
    "OR R.ORIGEM = 'M' OR R.ORIGEM IS NULL) "
    "ORDER BY ORDEM_TIPO, R.ID_CUPOM_RECEBIMENTO";

// The ICMS situation lists of the fields.
bool cstBaseIcms(const QString &c)
{
    // Gates the ICMS base, rate and value of the item and also the sums of base and value in
    // totais(). One list for both keeps the totals built from the same items that show the fields.
    return em(c, {"000", "010", "020", "051", "070", "090", "100", "110", "120", "151", "170", "190", "200", "210", "220", "251", "270", "290", "900"});
}
bool cstSt(const QString &c)
{
    // Gates the substitution fields of a single item (modality, base, rate and value). PMVAST_N19
    // has a narrower list of its own.
    return em(c, {"010", "030", "070", "110", "130", "170", "190", "201", "202", "210", "230", "270", "290", "900"});
}
bool cstStTotal(const QString &c)
{
    // Chooses the items whose ST_BASE and ST_VALOR enter the totals. It is cstSt's list with 090
    // added.
    return em(c, {"010", "030", "070", "090", "110", "130", "170", "190", "201", "202", "210", "230", "270", "290", "900"});
}
bool cstReducao(const QString &c)
{
    // Situations that may carry a base reduction. Being listed is not enough: item() also drops a
    // reduction that is Null or zero.
    return em(c, {"020", "051", "070", "090", "120", "151", "170", "190", "220", "251", "270", "290", "900"});
}
bool cstSimples(const QString &c)
{
    // These codes go out whole as CSOSN, three digits, while the ones cstNormal accepts go out as
    // a two-digit CST. The two functions share no code, so an item never gets both fields.
    return em(c, {"101", "102", "201", "202", "500", "900"});
}
bool cstDesoneracao(const QString &c)
{
    // Situations that may show the relieved ICMS value. The item also needs layout 4 and a relief
    // above zero.
    return em(c, {"020", "030", "040", "041", "050", "070", "090", "120", "130", "140", "141", "150", "170", "190", "220", "230", "240", "241", "250",
                  "270", "290"});
}
// The regime's situations from 000 to 290 (the Simples codes excluded).
bool cstNormal(const QString &c)
{
    // The length test matters because toInt() would accept "20" as well as "020", and item() takes
    // the last two characters for the CST. "041" passes, "20" fails on length, "900" on the limit,
    // "101" on the exclusion, and an empty code on the conversion.
    bool ok = false;
    const int n = c.toInt(&ok);
    return ok && c.size() == 3 && n <= 290 && !em(c, {"101", "102", "103", "201", "202", "203"});
}

// Builds the text for one coupon and is then thrown away. monta() is the entry point: it fills the
// records and flags below, and the other methods rely on them being set. The connection, the
// coupon and the context are held by reference, so they must outlive the object.
class MontadorNFCe
{
public:
    MontadorNFCe(db::Connection &c, TNFCe &cupom, const ContextoTx2NFCe &ctx) : m_c(c), m_cupom(cupom), m_ctx(ctx) {}

    // Loads first, decides the layout next, writes last. The result replaces whatever the coupon's
    // NFCe list held before.
    void monta()
    {
        const double id = m_cupom.id_NFCe;
        m_k = primeiro(m_c, QString::fromLatin1(SqlCupom), porCupom(id));
        m_itens = todos(m_c, QString::fromLatin1(SqlItens), porCupom(id));
        m_nfce = m_cupom.TipoEnvio == TTipoEnvioNFCe::teNFCE;
        m_tipo = textoTipoEnvio(m_cupom.TipoEnvio);
        const ParametrosNFCe &p = m_ctx.parametros;
        m_versaoNfce = p.versaoXmlNfce;
        m_versaoNfe = p.versaoXml;
        // An NFC-e counts as the new layout whatever its version; an NF-e does so for 3.10 and
        // 4.00 alone. The flag picks DHEMI_B09 over DEMI_B09 and lets in fields such as
        // IDDEST_B11A, INDFINAL_B25A and INDPRES_B25B.
        m_novo = m_nfce || em(m_versaoNfe, {"3.10", "4.00"});
        // The technical notes are looked up by the coupon's fiscal model (65 when it has none).
        m_modelo = m_k.s("MODELO_EFD");
        if (m_modelo.isEmpty())
            m_modelo = QStringLiteral("65");
        m_empresa = m_k.d("CODIGO_EMPRESA");
        // The item's layout tests look at the first character of this version, so it has to be the
        // one of the document being sent, not always the NFC-e's.
        m_versaoItem = m_nfce ? m_versaoNfce : m_versaoNfe;
        // One item with 900 is enough. totais() uses the flag to keep the summed ICMS base for a
        // company of regime 1, whose base would otherwise go out as zero.
        for (const Registro &i : m_itens)
            if (i.s("ICMS_CST") == QLatin1String("900"))
                m_cst900 = true;

        // A reference into the coupon: lines are visible to the caller as they are added,
        // including those written before an exception.
        QStringList &t = m_cupom.NFCe;
        t = QStringList{Tx2::Incluir};
        // The header has to come before the payments, which search these lines for the
        // intermediary indicator and may remove it.
        escreverCamposTx2(t, cabecalho());
        escreverCamposTx2(t, totais());
        escreverItensNFCe(t);
        // The payment groups are written for the NFC-e and for an NF-e of 4.00. An NF-e of another
        // version gets none.
        if (m_nfce || m_versaoNfe == QLatin1String("4.00"))
            escreverPagamentosNFCe(t);
        // Trimming serves the test alone: a name of blanks counts as no printer, while a real name
        // is written exactly as configured.
        if (m_nfce && p.formaImpressao == QLatin1String("E") && !p.impressora.trimmed().isEmpty())
            t << QStringLiteral("Impressora=") + p.impressora;
        escreverEmailNFCe(t);
        t << Tx2::Salvar;
        if (m_versaoNfe == QLatin1String("3.10"))
            t << QStringLiteral("ValorTroco=") + QString::number(m_k.d("VALOR_TROCO"), 'f', 2);
    }

private:
    bool anonimo() const { return m_k.s("CPF") == Anonimo; }
    // Environment 2 is the test environment, in which the recipient's name and the first item's
    // description are replaced by fixed warning texts. Null reads as 0 and so does not count as
    // test.
    bool homologacao() const { return m_k.v("IDENTIFICACAO_AMBIENTE_NFCE").toInt() == 2; }
    // Tells whether the given version of the technical note is in force for this coupon's model,
    // environment and company. The payment step asks once before its loop and keeps the answers,
    // instead of repeating the lookup for each receipt.
    bool emVigor(double versao)
    {
        return notaTecnicaEmVigor(m_c, NotaIntermediador, m_modelo, m_ctx.ambiente, versao, m_empresa);
    }

    // Names the operation after the nature with the greatest gross value among the items. With 50
    // and 30 under code 1 and 80 under code 2 the sums tie at 80; the map runs in ascending order
    // and the test is a strict "greater", so code 1 wins. An item without a nature counts under
    // code 0.
    QVariant naturezaOperacao() const
    {
        std::map<int, double> somas;
        QHash<int, QString> nomes;
        for (const Registro &i : m_itens) {
            const int n = i.v("CODIGO_NATUREZA_OPERACAO").toInt();
            somas[n] += i.d("VALOR_BRUTO");
            nomes.insert(n, i.s("DESCRICAO_NATUREZA"));
        }
        int melhor = 0;
        // Starts below zero so that a nature whose items sum to exactly 0 can still be chosen, and
        // so that a negative value afterwards means nothing was chosen.
        double maior = -1;
        for (const auto &[n, soma] : somas)
            if (soma > maior) {
                maior = soma;
                melhor = n;
            }
        // Reached without a choice when the coupon has no items: the field is then Null rather
        // than "0 ".
        if (maior < 0)
            return {};
        // Code, blank and description, cut to 60 characters, the limit the national layout sets
        // for this field.
        return QString(QString::number(melhor) + QLatin1Char(' ') + nomes.value(melhor)).left(60);
    }

    // Works out the recipient first (document, name, registration, address), then lists the
    // fields, and last drops the recipient group when no document was found. The values of that
    // group can therefore be computed freely even when they will not be sent.
    LinhaConsulta cabecalho()
    {
        const Registro &k = m_k;
        const QString chave = k.s("CHAVE_ACESSO");
        const QString ibge = k.s("IBGE_EMPRESA");
        const QString cpf = k.s("CPF");
        const bool anon = anonimo();
        const QString cnpjPropriedade = fiscal::documentoSemMascara(k.s("CNPJ_PROPRIEDADE"));
        const bool exterior = k.s("UF_CLIENTE") == QLatin1String("EX");
        // The link to a rural property, not its CNPJ, decides where the address comes from. All
        // address parts are taken from the same source, so a property with an incomplete address
        // is not completed from the client's.
        const bool temPropriedade = !k.nulo("ID_PROPRIEDADE_RURAL");
        const char *origem = temPropriedade ? "PROPRIEDADE" : "CLIENTE";
        // Joins the part and the source into the column name: "LOGRADOURO" with a property gives
        // "LOGRADOURO_PROPRIEDADE", otherwise "LOGRADOURO_CLIENTE".
        const auto end = [&](const char *campo) {
            // Needs a name of its own: the pointer handed to v() points into this array, which has
            // to live until the call ends.
            const QByteArray nome = QByteArray(campo) + '_' + origem;
            return k.v(nome.constData());
        };
        // Null is passed on as Null on purpose, because toString() would turn it into an empty
        // text that no longer counts as missing.
        const auto endereco = [&](const QVariant &v) { return se(!anon, v.isNull() ? QVariant() : QVariant(v.toString().trimmed())); };
        const QVariant numeroDest = end("NUMERO").isNull() ? QVariant(QStringLiteral("S/N")) : end("NUMERO");
        // The "S/N" above is written only when there is a city code or a street; otherwise a
        // recipient without address would show a house number alone.
        const bool temDestinatario = !end("IBGE").isNull() || !end("LOGRADOURO").isNull();

        QVariant cnpjDest, cpfDest;
        // A property's CNPJ takes the place of the buyer's own document, provided the coupon has a
        // CPF or CNPJ at all. cpfDest stays Null on this path, so the two recipient documents are
        // never both filled.
        if (!cnpjPropriedade.isEmpty()) {
            cnpjDest = se(!cpf.isEmpty(), cnpjPropriedade);
        } else {
            // The length alone tells the two apart: 14 characters are a CNPJ, fewer a CPF. The
            // column must hold bare digits, since a CPF with its punctuation is also 14 characters
            // long. The anonymous consumer and a client of UF "EX" get neither.
            cnpjDest = se(cpf.size() == 14 && !anon && !exterior, cpf);
            cpfDest = se(!cpf.isEmpty() && cpf.size() < 14 && !anon && !exterior, cpf);
        }
        QVariant nomeDest;
        if (homologacao() && !anon)
            nomeDest = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
        else if (!anon)
            nomeDest = k.v("NOME_CLIENTE");

        // The coupon's own registration is preferred, but only if it holds a digit. A coupon that
        // says "ISENTO" falls back to the client's record, and the exemption is then judged on
        // that one.
        const QString ieCupom = globals::SomenteNumeros(k.s("INSCRICAO_ESTADUAL"));
        const QString ieBruta = !ieCupom.isEmpty() ? k.s("INSCRICAO_ESTADUAL") : k.s("IE_CLIENTE");
        const bool isento = ieBruta.trimmed().isEmpty() || em(ieBruta.trimmed().toUpper(), {"ISENTO", "ISENTA"});
        QVariant ieDest;
        // An NFC-e carries no recipient registration. An NF-e of the new layouts omits it for an
        // exempt recipient, whose state is told by the indicator below; the older layout goes by
        // the digits alone.
        if (!m_nfce && !(m_novo && isento))
            ieDest = texto(globals::SomenteNumeros(ieBruta));
        // Codes of the national layout: 9 is a non-contributor, 2 exempt, 1 a contributor. For the
        // NF-e the person type and the non-contributor flag are tested before the exemption, so a
        // person of type F without registration gets 9 and not 2. An NFC-e gets 9, except in
        // version 3.00, which has no such field here.
        QVariant indIe;
        if (m_nfce)
            indIe = se(m_versaoNfce != QLatin1String("3.00"), QStringLiteral("9"));
        else if (m_novo)
            indIe = em(k.s("TIPO_PESSOA"), {"E", "F"}) || k.v("NAO_CONTRIBUINTE_ICMS").toInt() == 1 ? QStringLiteral("9")
                    : isento                                                                    ? QStringLiteral("2")
                                                                                                : QStringLiteral("1");

        double desoneracao = 0;
        for (const Registro &i : m_itens)
            desoneracao += i.d("VALOR_DESONERACAO_BENEFICIO");

        // A missing or unreadable date is invalid and leaves both emission fields Null. With a
        // valid one m_novo picks exactly one of them.
        const QDateTime emissao = k.v("DATA_EMISSAO").toDateTime();
        // ID_A03 is the document type followed by the access key. The state code is the first two
        // digits of the IBGE city code: "3550308" gives "35". CDV_B23 is character 44 of the key,
        // its check digit, and is Null for a shorter key. Series and number come from different
        // columns for NFC-e and NF-e, so the two numberings must not be mixed. CNF_B03 falls back
        // to the coupon's id when no code was stored for the key.
        LinhaConsulta linha{
            {QStringLiteral("ID_A03"), QString(m_tipo + chave)},
            {QStringLiteral("VERSAO_A02"), texto(m_nfce ? m_versaoNfce : m_versaoNfe)},
            {QStringLiteral("CUF_B02"), texto(ibge.left(2))},
            {QStringLiteral("CNF_B03"), k.nulo("SENHA_CHAVE_ACESSO") ? k.v("ID_CUPOM") : k.v("SENHA_CHAVE_ACESSO")},
            {QStringLiteral("NATOP_B04"), naturezaOperacao()},
            {QStringLiteral("INDPAG_B05"), se(m_versaoNfe == QLatin1String("3.10"), QStringLiteral("0"))},
            {QStringLiteral("MOD_B06"), k.v("CODIGO_MODELO_DOCUMENTO")},
            {QStringLiteral("SERIE_B07"), m_nfce ? k.v("SERIE") : k.v("SERIE_NFE")},
            {QStringLiteral("NNF_B08"), m_nfce ? k.v("NUMERO_CUPOM") : k.v("NUMERO_DOCUMENTO")},
            {QStringLiteral("DHEMI_B09"), se(m_novo && emissao.isValid(), dataHoraNFCe(emissao))},
            {QStringLiteral("DEMI_B09"), se(!m_novo && emissao.isValid(), emissao.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")))},
            {QStringLiteral("TPNF_B11"), QStringLiteral("1")},
            {QStringLiteral("IDDEST_B11A"), se(m_novo, QStringLiteral("1"))},
            {QStringLiteral("CMUNFG_B12"), texto(ibge)},
            {QStringLiteral("TPIMP_B21"), m_nfce ? QStringLiteral("4") : QStringLiteral("1")},
            {QStringLiteral("TPEMIS_B22"), k.v("TIPO_EMISSAO_NFCE")},
            {QStringLiteral("CDV_B23"), texto(chave.mid(43, 1))},
            {QStringLiteral("TPAMB_B24"), k.v("IDENTIFICACAO_AMBIENTE_NFCE")},
            {QStringLiteral("FINNFE_B25"), QStringLiteral("1")},
            {QStringLiteral("INDFINAL_B25A"), se(m_novo, QStringLiteral("1"))},
            {QStringLiteral("INDPRES_B25B"), se(m_novo, QStringLiteral("1"))},
            {QStringLiteral("indIntermed_b25c"), se(m_novo && emVigor(1.10), QString::number(k.v("UTILIZA_INTERMEDIADOR").toInt()))},
            {QStringLiteral("PROCEMI_B26"), QStringLiteral("0")},
            {QStringLiteral("VERPROC_B27"), QStringLiteral("0")},
            {QStringLiteral("CNPJ_C02"), fiscal::documentoSemMascara(k.s("CNPJ_EMPRESA")).rightJustified(14, QLatin1Char('0'))},
            {QStringLiteral("XNOME_C03"), k.v("RAZAO_SOCIAL")},
            {QStringLiteral("XFANT_C04"), k.v("NOME_FANTASIA")},
            {QStringLiteral("XLGR_C06"), texto(k.s("LOGRADOURO_EMPRESA").trimmed())},
            {QStringLiteral("NRO_C07"), k.nulo("NUMERO_EMPRESA") ? QStringLiteral("SN") : k.s("NUMERO_EMPRESA").trimmed()},
            {QStringLiteral("XBAIRRO_C09"), texto(k.s("BAIRRO_EMPRESA").trimmed())},
            {QStringLiteral("CMUN_C10"), texto(ibge)},
            {QStringLiteral("XMUN_C11"), k.v("CIDADE_EMPRESA")},
            {QStringLiteral("UF_C12"), k.v("UF_EMPRESA")},
            {QStringLiteral("CEP_C13"), texto(k.s("CEP_EMPRESA").remove(QLatin1Char('-')))},
            {QStringLiteral("CPAIS_C14"), QStringLiteral("1058")},
            {QStringLiteral("XPAIS_C15"), QStringLiteral("BRASIL")},
            {QStringLiteral("FONE_C16"), fone(k.v("FONE_EMPRESA"))},
            {QStringLiteral("IE_C17"), texto(globals::SomenteNumeros(k.s("IE_EMPRESA")))},
            {QStringLiteral("CRT_C21"), k.v("REGIME_TRIBUTARIO")},
            {QStringLiteral("CNPJ_E02"), cnpjDest},
            {QStringLiteral("CPF_E03"), cpfDest},
            {QStringLiteral("XNOME_E04"), nomeDest},
            {QStringLiteral("XLGR_E06"), endereco(end("LOGRADOURO"))},
            {QStringLiteral("NRO_E07"), se(!anon && temDestinatario, numeroDest.toString().trimmed())},
            {QStringLiteral("XBAIRRO_E09"), endereco(end("BAIRRO"))},
            {QStringLiteral("CMUN_E10"), endereco(end("IBGE"))},
            {QStringLiteral("XMUN_E11"), se(!anon && !end("CIDADE").isNull(), iniciaisMaiusculas(end("CIDADE").toString().trimmed()))},
            {QStringLiteral("UF_E12"), endereco(end("UF"))},
            {QStringLiteral("CEP_E13"), se(!anon, texto(end("CEP").toString().remove(QLatin1Char('-'))))},
            {QStringLiteral("FONE_E16"), se(!anon, fone(end("FONE")))},
            {QStringLiteral("CPAIS_E14"), se(!anon, QStringLiteral("1058"))},
            {QStringLiteral("XPAIS_E15"), se(!anon, QStringLiteral("BRASIL"))},
            {QStringLiteral("IE_E17"), ieDest},
            {QStringLiteral("INDIEDEST_E16A"), indIe},
            {QStringLiteral("ISUF_E18"), se(!anon, k.v("SUFRAMA"))},
            {QStringLiteral("INFCPL_Z03"), k.v("OBSERVACAO")},
            {QStringLiteral("VICMSDESON_W04A"), se(m_nfce && m_versaoNfce != QLatin1String("3.10"), dinheiro(desoneracao))},
            {QStringLiteral("VFCP_W04H"), se(m_versaoNfce != QLatin1String("3.10"), QStringLiteral("0.00"))},
            {QStringLiteral("CNPJ_ZD02"), k.v("CNPJ_RESP_TECNICO")},
            {QStringLiteral("XCONTATO_ZD04"), k.v("NOME_RESP_TECNICO")},
            {QStringLiteral("EMAIL_ZD05"), k.v("EMAIL_RESP_TECNICO")},
            {QStringLiteral("FONE_ZD06"), k.v("FONE_RESP_TECNICO")},
            {QStringLiteral("ID_CUPOM"), k.v("ID_CUPOM")},
        };
        // A recipient is a CPF or a CNPJ: without one (the anonymous consumer) the document has no recipient
        // group at all, not one of the registration indicator alone, which the national schema refuses.
        static const QRegularExpression campoDoDestinatario(QStringLiteral("_E\\d"));
        // The pattern finds "_E" plus a digit anywhere in the name: XNOME_E04 and INDIEDEST_E16A
        // go, EMAIL_ZD05 and XMUN_C11 stay. A new recipient field has to follow this naming, or it
        // would survive here on its own.
        if (cnpjDest.isNull() && cpfDest.isNull())
            linha.removeIf([](const QPair<QString, QVariant> &campo) { return campoDoDestinatario.match(campo.first).hasMatch(); });
        return linha;
    }

    // Adds up the loaded items; no total is read from the coupon's row. Sums stay unrounded
    // doubles until dinheiro() writes them with two decimals.
    LinhaConsulta totais()
    {
        double baseTodos = 0, base = 0, icms = 0, baseSt = 0, st = 0, bruto = 0, ipi = 0, pis = 0, cofins = 0, outros = 0, desconto = 0, tributos = 0,
               desoneracao = 0;
        for (const Registro &i : m_itens) {
            const QString cst = i.s("ICMS_CST");
            // Counts all items, whatever their situation. It serves the zero test below, whereas
            // the base that is written takes only the situations of cstBaseIcms.
            baseTodos += i.d("ICMS_BASE");
            if (cstBaseIcms(cst)) {
                base += i.d("ICMS_BASE");
                icms += i.d("ICMS_VALOR");
            }
            if (cstStTotal(cst)) {
                baseSt += i.d("ST_BASE");
                st += i.d("ST_VALOR");
            }
            bruto += i.d("VALOR_BRUTO");
            ipi += i.d("IPI_VALOR");
            pis += i.d("PIS_VALOR");
            cofins += i.d("COFINS_VALOR");
            // Charges and discounts each live in two columns. item() adds the same pairs, so the
            // totals match what the items show; a change to one side needs the other.
            outros += i.d("VALOR_ACRESCIMO") + i.d("VALOR_ACRESCIMO_VENDA");
            desconto += i.d("VALOR_DESCONTO") + i.d("VALOR_DESCONTO_VENDA");
            // The approximate tax wins when it is above zero, otherwise the total tax is used. The
            // choice is made per item and is the same one item() makes for vTotTrib_M02.
            tributos += i.d("VALOR_APROXIMADO_TRIBUTOS") > 0 ? i.d("VALOR_APROXIMADO_TRIBUTOS") : i.d("VALOR_TOTAL_TRIBUTOS");
            desoneracao += i.d("VALOR_DESONERACAO_BENEFICIO");
        }
        const bool v310 = m_versaoNfe == QLatin1String("3.10");
        // The base goes out as "0.00" when no item has one, or for regime 1 without an item of
        // situation 900. A regime 1 coupon with a single 900 item keeps its summed base.
        const bool semBase = baseTodos == 0 || (m_k.v("REGIME_TRIBUTARIO").toInt() == 1 && !m_cst900);
        // With NF-e version 3.10 these fields are Null; with others they are written as an
        // explicit zero.
        const QVariant zero = se(!v310, QStringLiteral("0.00"));
        // VNF_W16 is gross less discount plus ST, charges and IPI: 200 - 20 + 10 + 5 + 3 gives
        // "198.00". Freight and insurance are written as zero and so do not enter the sum.
        return {
            {QStringLiteral("VBC_W03"), semBase ? QVariant(QStringLiteral("0.00")) : dinheiro(base)},
            {QStringLiteral("VICMS_W04"), dinheiro(icms)},
            {QStringLiteral("VBCST_W05"), dinheiro(baseSt)},
            {QStringLiteral("VST_W06"), dinheiro(st)},
            {QStringLiteral("VFCPST_W06A"), zero},
            {QStringLiteral("VFCPSTRET_W06B"), zero},
            {QStringLiteral("VPROD_W07"), dinheiro(bruto)},
            {QStringLiteral("VII_W11"), dinheiro(ipi)},
            {QStringLiteral("VIPI_W12"), dinheiro(ipi)},
            {QStringLiteral("VIPIDEVOL_W12A"), zero},
            {QStringLiteral("VPIS_W13"), dinheiro(pis)},
            {QStringLiteral("VCOFINS_W14"), dinheiro(cofins)},
            {QStringLiteral("VOUTRO_W15"), dinheiro(outros)},
            {QStringLiteral("VDESC_W10"), dinheiro(desconto)},
            {QStringLiteral("VNF_W16"), dinheiro(bruto - desconto + st + outros + ipi)},
            {QStringLiteral("vTotTrib_W16a"), dinheiro(tributos)},
            {QStringLiteral("vICMSDeson_W04a"), dinheiro(desoneracao)},
            {QStringLiteral("VFCP_W04H"), zero},
            {QStringLiteral("VFRETE_W08"), QStringLiteral("0.00")},
            {QStringLiteral("VSEG_W09"), QStringLiteral("0.00")},
            {QStringLiteral("MODFRETE_X02"), QStringLiteral("9")},
            {QStringLiteral("ID_CUPOM"), m_k.v("ID_CUPOM")},
        };
    }

    // Gives the fields of one item. The ICMS situation decides which of its tax fields are filled;
    // the rest stay Null. numero starts at 1, and primeiroItem matters in the test environment
    // alone, where the first description becomes the warning text.
    LinhaConsulta item(const Registro &i, int numero, bool primeiroItem)
    {
        const bool layout3 = m_versaoItem.startsWith(QLatin1Char('3'));
        const bool layout4 = m_versaoItem.startsWith(QLatin1Char('4'));
        const QString cst = i.s("ICMS_CST");
        const QString ncm = i.s("NCM");
        // Points are removed here, and the field is later filled with zeros to 7 digits:
        // "1.001.00" becomes "100100" and then "0100100". An empty CEST stays Null instead of
        // becoming seven zeros.
        const QString cest = QString(i.s("CEST")).remove(QLatin1Char('.'));
        const QVariant quantidade = valorNFCe(i.v("QUANTIDADE"), 4);
        const QVariant valorUnitario = valorNFCe(i.v("VALOR_UNITARIO"));
        const double deson = i.d("VALOR_DESONERACAO_BENEFICIO");
        const bool normal = cstNormal(cst);
        // Origin 9 is written as 0, and so is an origin that was not filled.
        const int origem = i.v("ORIGEM").toInt() == 9 ? 0 : i.v("ORIGEM").toInt();
        // Two ways lead to the reason for the relief, both needing a relief above zero. The first
        // goes by the situation: an origin digit 0 to 8 followed by 30, 40, 41 or 51, so "040" and
        // "241" match. Any other, such as "020", needs both a benefit code and ICMS_MODALIDADE
        // filled in.
        const bool motivo = (deson > 0 && QRegularExpression(QStringLiteral("^[0-8](30|40|41|51)$")).match(cst).hasMatch()) ||
                            (!i.nulo("CODIGO_BENEFICIO") && deson > 0 && !i.nulo("ICMS_MODALIDADE"));
        // The PIS and COFINS situations choose the fields further down. 03 is charged by quantity,
        // so base and percentage give way to the quantity fields. 04 and 06 to 09 show the code
        // without amounts. Other codes show base, rate and value.
        const QString cstPis = i.s("PIS_CST");
        const QString cstCofins = i.s("COFINS_CST");
        // A Null column counts as zero here. The sums are tested against zero later, so an item
        // without discount or charge leaves the field out instead of showing "0.00".
        const double desconto = i.d("VALOR_DESCONTO") + i.d("VALOR_DESCONTO_VENDA");
        const double acrescimo = i.d("VALOR_ACRESCIMO") + i.d("VALOR_ACRESCIMO_VENDA");
        // The IPI group of an NF-e stands only with its situation, which is written for an IPI above zero: the
        // enquadramento alone is a group the national schema refuses.
        const bool ipi = m_tipo != QLatin1String("NFCE") && i.d("IPI_VALOR") > 0;
        // For fields that must not appear as zero: Null and 0 both give Null. It guards the base
        // reduction and the Simples credit.
        const auto naoZero = [](const QVariant &v) { return se(v.toDouble() != 0, valorNFCe(v)); };
        // A normal situation goes out as its last two digits, "020" as "20", because the origin
        // has its own field, ORIG_N11, read from the ORIGEM column. NCM "99" is kept as it is;
        // other codes lose their points and are filled to 8 digits, "101.21.00" giving "01012100".
        // ICMS_MODALIDADE feeds MODBC_N13, MODBCST_N18 and MOTDESICMS_N28, each under its own
        // condition.
        return {
            {QStringLiteral("NITEM_H02"), numero},
            {QStringLiteral("CEAN_I03"), layout3 ? QVariant(QStringLiteral(" ")) : i.v("CODIGO_BARRAS")},
            {QStringLiteral("CPROD_I02"), i.v("CODIGO_PRODUTO")},
            {QStringLiteral("XPROD_I04"), homologacao() && primeiroItem
                                              ? QVariant(QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"))
                                              : i.v("DESCRICAO_PRODUTO")},
            {QStringLiteral("NCM_I05"), ncm == QLatin1String("99") ? QVariant(ncm) : texto(QString(ncm).remove(QLatin1Char('.')).rightJustified(8, QLatin1Char('0')))},
            {QStringLiteral("CEST_I05c"), cest.isEmpty() ? QVariant() : QVariant(cest.rightJustified(7, QLatin1Char('0')))},
            {QStringLiteral("indEscala_I05d"), i.v("IND_ESCALA")},
            {QStringLiteral("cBenef_I05f"), se(layout4, i.v("CODIGO_BENEFICIO"))},
            {QStringLiteral("CFOP_I08"), i.v("CFOP")},
            {QStringLiteral("UCOM_I09"), i.v("UNIDADE")},
            {QStringLiteral("QCOM_I10"), quantidade},
            {QStringLiteral("VUNCOM_I10A"), valorUnitario},
            {QStringLiteral("VPROD_I11"), valorNFCe(i.v("VALOR_BRUTO"))},
            {QStringLiteral("cEANTrib_I12"), se(layout4, i.v("CODIGO_BARRAS"))},
            {QStringLiteral("UTRIB_I13"), i.v("UNIDADE")},
            {QStringLiteral("QTRIB_I14"), quantidade},
            {QStringLiteral("VUNTRIB_I14A"), valorUnitario},
            {QStringLiteral("ORIG_N11"), se(normal || cstSimples(cst), origem)},
            {QStringLiteral("CST_N12"), se(normal, cst.right(2))},
            {QStringLiteral("CSOSN_N12A"), se(cstSimples(cst), cst)},
            {QStringLiteral("MODBC_N13"), se(cstBaseIcms(cst), i.v("ICMS_MODALIDADE"))},
            {QStringLiteral("VBC_N15"), se(cstBaseIcms(cst), valorNFCe(i.v("ICMS_BASE")))},
            {QStringLiteral("PREDBC_N14"), se(cstReducao(cst), naoZero(i.v("ICMS_REDUCAO_BASE")))},
            {QStringLiteral("PICMS_N16"), se(cstBaseIcms(cst), valorNFCe(i.v("ICMS_ALIQUOTA")))},
            {QStringLiteral("VICMS_N17"), se(cstBaseIcms(cst), valorNFCe(i.v("ICMS_VALOR")))},
            {QStringLiteral("MODBCST_N18"), se(cstSt(cst), i.v("ICMS_MODALIDADE"))},
            {QStringLiteral("PMVAST_N19"), se(em(cst, {"201", "202"}), valorNFCe(i.v("ST_MARGEM")))},
            {QStringLiteral("VBCST_N21"), se(cstSt(cst), valorNFCe(i.v("ST_BASE")))},
            {QStringLiteral("PICMSST_N22"), se(cstSt(cst), valorNFCe(i.v("ICMS_ALIQUOTA")))},
            {QStringLiteral("VICMSST_N23"), se(cstSt(cst), valorNFCe(i.v("ST_VALOR")))},
            {QStringLiteral("vICMSDeson_N28a"), se(layout4 && deson > 0 && cstDesoneracao(cst), valorNFCe(deson))},
            {QStringLiteral("MOTDESICMS_N28"), se(layout4 && motivo, i.v("ICMS_MODALIDADE"))},
            {QStringLiteral("PCREDSN_N29"), se(em(cst, {"101", "201", "900"}), naoZero(i.v("ICMS_ALIQUOTA")))},
            {QStringLiteral("VCREDICMSSN_N30"), se(em(cst, {"101", "201", "900"}), naoZero(i.v("ICMS_VALOR")))},
            {QStringLiteral("CENQ_O06"), se(ipi, QStringLiteral("999"))},
            {QStringLiteral("CST_O09"), se(ipi, i.s("IPI_CST").right(2))},
            {QStringLiteral("vBC_O10"), se(ipi, valorNFCe(i.v("IPI_BASE")))},
            {QStringLiteral("pIPI_O13"), se(ipi, valorNFCe(i.v("IPI_ALIQUOTA")))},
            {QStringLiteral("vIPI_O14"), se(ipi, valorNFCe(i.v("IPI_VALOR")))},
            {QStringLiteral("CST_Q06"), i.v("PIS_CST")},
            {QStringLiteral("VBC_Q07"), se(!em(cstPis, {"03", "04", "06", "07", "08", "09"}), valorNFCe(i.v("PIS_BASE")))},
            {QStringLiteral("PPIS_Q08"), se(!em(cstPis, {"03", "04", "06", "07", "08", "09"}), valorNFCe(i.v("PIS_ALIQUOTA")))},
            {QStringLiteral("VPIS_Q09"), se(!em(cstPis, {"04", "06", "07", "08", "09"}), valorNFCe(i.v("PIS_VALOR")))},
            {QStringLiteral("QBCPROD_Q10"), se(cstPis == QLatin1String("03"), i.v("QUANTIDADE").toDouble())},
            {QStringLiteral("VALIQPROD_Q11"), se(cstPis == QLatin1String("03"), valorNFCe(i.v("PIS_VALOR")))},
            {QStringLiteral("CST_S06"), i.v("COFINS_CST")},
            {QStringLiteral("VBC_S07"), se(!em(cstCofins, {"03", "04", "06", "07", "08", "09"}), valorNFCe(i.v("COFINS_BASE")))},
            {QStringLiteral("PCOFINS_S08"), se(!em(cstCofins, {"03", "04", "06", "07", "08", "09"}), valorNFCe(i.v("COFINS_ALIQUOTA")))},
            {QStringLiteral("VCOFINS_S11"), se(!em(cstCofins, {"04", "06", "07", "08", "09"}), valorNFCe(i.v("COFINS_VALOR")))},
            {QStringLiteral("QBCPROD_S09"), se(cstCofins == QLatin1String("03"), valorNFCe(i.v("QUANTIDADE")))},
            {QStringLiteral("VALIQPROD_S10"), se(cstCofins == QLatin1String("03"), valorNFCe(i.v("COFINS_VALOR")))},
            {QStringLiteral("VDESC_I17"), se(desconto != 0, dinheiro(desconto))},
            {QStringLiteral("VOUTRO_I17A"), se(acrescimo != 0, dinheiro(acrescimo))},
            {QStringLiteral("INDTOT_I17B"), QStringLiteral("1")},
            {QStringLiteral("vTotTrib_M02"),
             dinheiro(i.d("VALOR_APROXIMADO_TRIBUTOS") > 0 ? i.d("VALOR_APROXIMADO_TRIBUTOS") : i.d("VALOR_TOTAL_TRIBUTOS"))},
            {QStringLiteral("ID_CUPOM"), m_k.v("ID_CUPOM")},
        };
    }

    // Wraps the fields of each item between the lines that open and save it. Numbers run from 1
    // without gaps, in the order the items were loaded.
    void escreverItensNFCe(QStringList &t)
    {
        int numero = 0;
        for (const Registro &i : m_itens) {
            t << Tx2::IncluirItem;
            escreverCamposTx2(t, item(i, numero + 1, numero == 0));
            t << Tx2::SalvarItem;
            ++numero;
        }
    }

    // The CPF or CNPJ of the card operator's entity behind a receipt: its own operator's, else the greatest
    // entity among the operators of its network whose description holds the administrator's name, else the
    // greatest among its network's.
    QVariant documentoOperadora(const Registro &r)
    {
        // The receipt query already brings the document of the receipt's own operator, so the
        // lookups below run only when it is missing.
        if (!r.nulo("DOCUMENTO_OPERADORA"))
            return r.v("DOCUMENTO_OPERADORA");
        const QString rede = r.s("REDE_CARTAO");
        if (rede.isEmpty())
            return {};
        // %1 takes the optional name filter, so both lookups share one text. MAX() skips operators
        // without an entity and gives Null when none matches, in which case no document is found.
        const QString sql = QStringLiteral("SELECT E.CPF_CNPJ FROM KORVA_PDV.ENTIDADE E WHERE E.ID_ENTIDADE = (SELECT MAX(O.ID_ENTIDADE) "
                                           "FROM KORVA_PDV.CARTAO_OPERADORA O WHERE O.REDE_CARTAO = :REDE %1)");
        db::Params p;
        p.set(QStringLiteral("REDE"), rede, db::ParamType::String);
        const QString adm = r.s("NOME_ADM_CARTAO");
        if (!adm.isEmpty()) {
            // A copy, so that :ADM is bound only for the query that contains it; the second lookup
            // runs with :REDE alone.
            db::Params comAdm = p;
            comAdm.set(QStringLiteral("ADM"), QString(QStringLiteral("%") + adm.toUpper() + QStringLiteral("%")), db::ParamType::String);
            const QVariant v = m_c.scalar(sql.arg(QStringLiteral("AND UPPER(O.DESCRICAO) LIKE :ADM")), comAdm);
            // An empty document counts as not found, and the search goes on with the whole
            // network.
            if (!v.isNull() && !v.toString().isEmpty())
                return v;
        }
        const QVariant v = m_c.scalar(sql.arg(QString()), p);
        return v.isNull() || v.toString().isEmpty() ? QVariant() : v;
    }

    // First settles whether the intermediary is to be informed, then refuses payment codes not yet
    // valid, then writes a YA part for each receipt and at most one YB part. It depends on the
    // header's lines already being in t.
    void escreverPagamentosNFCe(QStringList &t)
    {
        // The intermediary indicator as the header wrote it.
        QString enviou = QStringLiteral("0");
        qsizetype linhaIndicador = -1;
        // The header writes this name with a small b, hence the comparison without regard to case.
        // The scan looks at the text before the first "=", so an equal word inside a value does
        // not match.
        for (qsizetype k = 0; k < t.size(); ++k) {
            const QString &l = t.at(k);
            if (l.section(QLatin1Char('='), 0, 0).compare(QLatin1String("indIntermed_B25c"), Qt::CaseInsensitive) == 0) {
                linhaIndicador = k;
                if (l.section(QLatin1Char('='), 1).trimmed().toInt() == 1)
                    enviou = QStringLiteral("1");
            }
        }
        const QDateTime inicio = dataVigenciaNotaTecnica(m_c, NotaIntermediador, m_modelo, m_ctx.ambiente, 1, m_empresa);
        const QDateTime agora = m_c.serverDateTime();
        // The indicator survives only when the note has a start date, that date is later than the
        // fixed one in the test, and the database server's clock has reached it. Otherwise the
        // line is taken out and enviou goes back to "0", which also keeps the YB part from being
        // written.
        if (!inicio.isValid() || inicio <= QDateTime(QDate(2021, 1, 1), QTime(0, 0)) || agora < inicio) {
            // Index 0 is the opening Tx2::Incluir line, so a field found by the scan is at 1 or
            // later; -1 means there is nothing to remove.
            if (linhaIndicador > 0)
                t.removeAt(linhaIndicador);
            enviou = QStringLiteral("0");
        }
        const QString cnpjIntermediador = m_k.s("CNPJ_INTERMEDIADOR");
        const QList<Registro> recebimentos = todos(m_c, QString::fromLatin1(SqlRecebimentos), porCupom(m_cupom.id_NFCe));
        // Looks at the first receipt in the query's order, in which terminal receipts precede
        // manual ones. Without a valid start date there is no limit to compare with, and the codes
        // pass.
        if (!recebimentos.isEmpty() && em(recebimentos.first().s("CODIGO_FORMA_PGTO_SEFAZ"), {"16", "17", "18", "19"}) && inicio.isValid() &&
            agora < inicio) {
            // The server's date decides, never the workstation's clock.
            const QString mensagem = QString::fromUtf8("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia ") +
                                     inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" para o ambiente de ") +
                                     m_ctx.descricaoAmbiente + QLatin1Char('.');
            // The log callback is optional. The same message goes to it and into the exception.
            if (m_ctx.log)
                m_ctx.log(mensagem, true);
            // Leaves monta() in the middle of its work: the coupon's list already has header,
            // totals and items but no Tx2::Salvar, so a caller that catches this does not have a
            // finished text.
            throw PagamentoForaDeVigencia(mensagem);
        }

        const bool layout3 = m_versaoNfce.startsWith(QLatin1Char('3'));
        const bool vigente110 = emVigor(1.10);
        const bool vigente120 = emVigor(1.20);
        const double troco = m_k.d("VALOR_TROCO");
        for (const Registro &r : recebimentos) {
            const bool terminal = r.s("ORIGEM") == QLatin1String("T");
            // TIPO_PAGAMENTO 3 is treated as a card. Together with terminal it decides on the
            // operator's document, the card brand and the authorization number.
            const bool cartao = r.v("TIPO_PAGAMENTO").toInt() == 3;
            const QString codigo = r.s("CODIGO_FORMA_PGTO_SEFAZ");
            const bool dinheiroEspecie = codigo == QLatin1String("01");
            // Only payment code 99 gets a description, and only with version 1.20 of the note in
            // force. The coupon's own text is preferred to the one of the payment form.
            QVariant descricao;
            if (codigo == QLatin1String("99") && vigente120)
                descricao = m_k.nulo("DESC_MEIO_PAGAMENTO") ? r.v("DESC_MEIO_PAGAMENTO_SEFAZ") : m_k.v("DESC_MEIO_PAGAMENTO");
            // Stays Null until version 1.10 of the note is in force. A sale through an
            // intermediary then shows the intermediary's CNPJ for all its payments, cash included;
            // other sales show the operator's document for terminal and card receipts, and nothing
            // for the rest.
            QVariant cnpj;
            if (vigente110) {
                if (enviou == QLatin1String("1"))
                    cnpj = texto(cnpjIntermediador);
                else if (terminal || cartao)
                    cnpj = documentoOperadora(r);
                // Keeps a missing document Null instead of passing it through toString(), which
                // would give empty text.
                if (!cnpj.isNull())
                    cnpj = fiscal::documentoSemMascara(cnpj.toString());
            }
            // A terminal receipt gets its brand from the operator's description or, without one,
            // from the administrator's name. A manual card receipt gets "99" without a search, and
            // other payments get none.
            QVariant bandeira;
            if (terminal)
                bandeira = codigoBandeiraCartaoNFCe(r.nulo("DESCRICAO_OPERADORA") ? r.s("NOME_ADM_CARTAO") : r.s("DESCRICAO_OPERADORA"));
            else if (cartao)
                bandeira = QStringLiteral("99");
            // Outside layout 3 the change is added back to cash: a receipt of 80 with change of 20
            // gives vPag "100.00" and vTroco "20.00". In layout 3 the same receipt gives "80.00"
            // and no change field. tpIntegra is 1 for a terminal receipt, 2 for codes 03 and 04
            // entered by hand, and Null for other payments.
            const LinhaConsulta linha{
                {QStringLiteral("tPag_YA02"), texto(codigo)},
                {QStringLiteral("xPag_YA02a"), descricao},
                {QStringLiteral("vPag_YA03"), dinheiro(r.d("VALOR") + (!layout3 && dinheiroEspecie ? troco : 0))},
                {QStringLiteral("tpIntegra_YA04a"), terminal ? QVariant(QStringLiteral("1")) : se(em(codigo, {"03", "04"}), QStringLiteral("2"))},
                {QStringLiteral("CNPJ_YA05"), cnpj},
                {QStringLiteral("tBand_YA06"), bandeira},
                {QStringLiteral("cAut_YA07"), se(terminal || cartao, r.v("PROTOCOLO_AUTORIZACAO"))},
                {QStringLiteral("vTroco_YA09"), se(!layout3 && dinheiroEspecie, dinheiro(troco))},
                {QStringLiteral("ID_CUPOM"), m_k.v("ID_CUPOM")},
            };
            t << Tx2::IncluirParte(QStringLiteral("YA"));
            escreverCamposTx2(t, linha);
            t << Tx2::SalvarParte(QStringLiteral("YA"));
        }
        // Tests enviou as it stands after the validity check, not the coupon's category, so that
        // this group and the header's indicator appear or vanish together.
        if (enviou == QLatin1String("1")) {
            t << Tx2::IncluirParte(QStringLiteral("YB"));
            escreverCamposTx2(t, LinhaConsulta{{QStringLiteral("CNPJ_YB02"), texto(cnpjIntermediador)},
                                               {QStringLiteral("idCadIntTran_YB03"), m_k.v("IDENTIFICACAO_PERFIL")},
                                               {QStringLiteral("ID"), 1}});
            t << Tx2::SalvarParte(QStringLiteral("YB"));
        }
    }

    // These are plain lines added straight to the list, and monta() calls this before Tx2::Salvar.
    // A coupon with a blank e-mail gets none of them, so no PDF attachment is asked for either.
    void escreverEmailNFCe(QStringList &t)
    {
        const QString email = m_k.s("EMAIL").trimmed();
        if (email.isEmpty())
            return;
        t << QStringLiteral("EmailDestinatario=") + email;
        if (m_nfce)
            t << QString::fromUtf8("Assunto= Você recebeu uma NFC-e!") << QStringLiteral("Texto=Segue em anexo o XML e o PDF da NFC-e");
        else
            t << QString::fromUtf8("Assunto= Você recebeu uma NF-e!") << QStringLiteral("Texto=Segue em anexo o XML e o PDF da NF-e");
        t << QStringLiteral("AnexaPDF=1");
    }

    // The three references are not owned. The coupon is both input, for its id and send type, and
    // output, for its NFCe list.
    db::Connection &m_c;
    TNFCe &m_cupom;
    const ContextoTx2NFCe &m_ctx;
    // The coupon row with its company, client, property, category and parameters; empty until
    // monta() has read it.
    Registro m_k;
    QList<Registro> m_itens;
    // The initial values of m_nfce and m_novo are overwritten by monta(); m_cst900 is only ever
    // raised, which suits an object used for one coupon.
    bool m_nfce = true, m_novo = true, m_cst900 = false;
    // Both versions are kept next to m_versaoItem because some fields test the NF-e version and
    // others the NFC-e version, whatever is being sent.
    QString m_tipo, m_versaoNfce, m_versaoNfe, m_versaoItem, m_modelo;
    double m_empresa = 0;
};

} // namespace

// The text has two uses: it is the prefix of ID_A03, and item() compares it with "NFCE" to keep
// the IPI group out of an NFC-e. A change of spelling here must be carried there.
QString textoTipoEnvio(TTipoEnvioNFCe tipo)
{
    return tipo == TTipoEnvioNFCe::teNFCE ? QStringLiteral("NFCE") : QStringLiteral("NFE");
}

// Unlike dinheiro(), keeps a missing value missing: Null and empty text give Null, while a real
// zero is written out. With 4 decimals, 1.5 gives "1.5000". Text that is not a number is converted
// as 0.
QVariant valorNFCe(const QVariant &valor, int casas)
{
    if (valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty()))
        return {};
    return QString::number(valor.toDouble(), 'f', casas);
}

// Finds the brand code by searching the description for each pattern in table order; the first hit
// wins. The patterns are not anchored, so a name may stand anywhere in the text. A longer name
// must therefore come before a shorter one it contains, as the entry of code 07 stands before that
// of 17.
QString codigoBandeiraCartaoNFCe(const QString &descricao)
{
    // Built once, at the first call, so the expressions are not compiled again for each receipt.
    static const QList<QPair<QRegularExpression, const char *>> bandeiras = [] {
        // ALELO before ELO, which it contains: an Alelo card is never written as Elo.
        const char *const tabela[][2] = {{"VISA", "01"},        {"MASTERCARD", "02"}, {"AMERICAN.*EXPRESS", "03"}, {"SOROCRED", "04"},
                                         {"DINERS.*CLUB", "05"}, {"ALELO", "10"},      {"ELO", "06"},               {"HIPERCARD", "07"},
                                         {"AURA", "08"},         {"CABAL", "09"},      {"BANES CARD", "11"},        {"CALCARD", "12"},
                                         {"CREDZ", "13"},        {"DISCOVER", "14"},   {"GOODCARD", "15"},          {"GREENCARD", "16"},
                                         {"HIPER", "17"},        {"JCB", "18"},        {"MAIS", "19"},              {"MAXVAN", "20"},
                                         {"POLICARD", "21"},     {"REDECOMPRAS", "22"}, {"SODEXO", "23"},           {"VALECARD", "24"},
                                         {"VEROCHEQUE", "25"},   {"VR", "26"},         {"TICKET", "27"}};
        QList<QPair<QRegularExpression, const char *>> out;
        for (const auto &linha : tabela)
            out.append({QRegularExpression(QString::fromLatin1(linha[0])), linha[1]});
        return out;
    }();
    // The patterns are in capitals and match case-sensitively, so the description is raised first.
    const QString d = descricao.toUpper();
    for (const auto &[padrao, codigo] : bandeiras)
        if (padrao.match(d).hasMatch())
            return QString::fromLatin1(codigo);
    // Reached for an unknown brand and for an empty description alike.
    return QStringLiteral("99");
}

// Reads the parameters of one company. A sequencialPdv of 0 skips the check of the till; any other
// value must belong to the company, or no row comes back. The company must exist in EMPRESA too,
// while missing sales parameters only leave the two series empty.
ParametrosNFCe leParametrosNFCe(db::Connection &pdv, double empresa, double sequencialPdv)
{
    db::Params p;
    p.set(QStringLiteral("CODIGO_EMPRESA"), empresa, db::ParamType::Float);
    p.set(QStringLiteral("SEQUENCIAL_PDV"), sequencialPdv, db::ParamType::Float);
    const Registro r = primeiro(pdv,
                               QStringLiteral("SELECT P.*, E.CNPJ AS CNPJ_EMPRESA, V.SERIE_NOTA, V.SERIE_NFE FROM KORVA_PDV.PARAMETROS P "
                                              "JOIN KORVA_PDV.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
                                              "LEFT JOIN KORVA_PDV.PARAMETROS_VENDA V ON V.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
                                              "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND (:SEQUENCIAL_PDV = 0 OR EXISTS (SELECT 1 FROM KORVA_PDV.PDV D "
                                              "WHERE D.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND D.SEQUENCIAL_PDV = :SEQUENCIAL_PDV))"),
                               p);
    ParametrosNFCe out;
    // Leaves before encontrado is set: the caller has to look at that flag, because the other
    // members then hold just their defaults.
    if (r.vazio())
        return out;
    out.encontrado = true;
    // Read with v(), so a connection setting that was not filled stays Null. The members read with
    // s() further down become empty text instead.
    out.host = r.v("EDOC_HOST");
    out.porta = r.v("EDOC_PORTA");
    out.grupo = r.v("EDOC_GRUPO");
    out.usuario = r.v("EDOC_USUARIO");
    out.senha = r.v("EDOC_SENHA");
    out.delimitador = r.v("EDOC_DELIMITADOR");
    out.cnpj = fiscal::documentoSemMascara(r.s("CNPJ_EMPRESA"));
    out.serieScan = r.s("EDOC_SERIE_SCAN");
    out.motivosContingencia = r.s("EDOC_MOTIVOS_CONTINGENCIA");
    out.versaoXmlNfce = r.s("VERSAO_XML_NFCE");
    out.versaoXml = r.s("VERSAO_XML");
    out.impressorasEdoc = r.s("IMPRESSORAS_EDOC");
    out.impressora = r.s("NFCE_IMPRESSORA");
    out.formaImpressao = r.s("FORMA_IMPRESSAO");
    out.serieNota = r.s("SERIE_NOTA");
    out.serieNfe = r.s("SERIE_NFE");
    out.contingenciaForma = r.s("CONTINGENCIA_FORMA");
    // Null alone triggers the fallback to 9, the national layout's code for offline NFC-e
    // contingency; a stored 0 is kept. The reason below has a default text in the same way, so a
    // contingency always has both.
    out.tipoEmissaoContingencia = r.nulo("TIPO_EMISSAO_CONTINGENCIA") ? 9 : r.v("TIPO_EMISSAO_CONTINGENCIA").toInt();
    out.contingenciaMotivo = r.nulo("CONTINGENCIA_MOTIVO") ? QString::fromUtf8("Contingência OFFLINE configurada automaticamente pelo sistema")
                                                           : r.s("CONTINGENCIA_MOTIVO");
    // A missing environment gives 0, which is neither production (1) nor test (2).
    out.ambienteNfce = r.v("IDENTIFICACAO_AMBIENTE_NFCE").toInt();
    return out;
}

// Fills cupom.NFCe and returns nothing. PagamentoForaDeVigencia and database errors pass through
// to the caller, since nothing is caught on the way.
void montarTx2NFCe(db::Connection &pdv, TNFCe &cupom, const ContextoTx2NFCe &contexto)
{
    MontadorNFCe(pdv, cupom, contexto).monta();
}

// Saves the finished text on the coupon's row, as a step apart from building it. Exceptions
// derived from std::exception end here, and the result of the update is not looked at, so the
// caller cannot learn from this call whether the copy was stored.
void gravarTx2NFCe(db::Connection &pdv, double idCupom, const QString &texto)
{
    try {
        db::Params p = porCupom(idCupom);
        p.set(QStringLiteral("PTXT2"), texto, db::ParamType::String);
        pdv.execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET TXT2 = :PTXT2 WHERE ID_CUPOM = :ID_CUPOM"), p);
    } catch (const std::exception &) {
        // The copy of the text is a convenience: the send goes on without it.
    }
}

} // namespace korva::edoc_manager
