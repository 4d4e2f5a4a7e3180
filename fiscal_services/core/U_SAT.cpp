/*
 * Sends a point-of-sale coupon to the SAT through a manager service over HTTP. A TSAT loads the
 * coupon's or terminal's settings and sets up the client. Sending then builds the TX2 text from
 * the database, posts it and keeps it with the coupon, reads the delimited answer, consults the
 * result and prints. The readers leave the answer's fields in shared members that the coupon
 * update and the returned record use, so an answer must be read before the update. Consultation
 * updates the coupon's row, while cancellation only reports its outcome to the caller.
 */
#include "fiscal_services/core/U_SAT.h"

#include "globals/U_KORVA.h"
#include "globals/U_Strings.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal/IdentificacaoFiscal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <array>
#include <cstring>

namespace korva::fiscal_services {

namespace em = korva::edoc_manager;

namespace {

// Shared by the coupon constructor and GerarTX2Sat. Each table besides CUPOM is joined with LEFT
// JOIN, so a coupon without customer, property or parameters still gives its row with nulls. An
// empty result therefore means that the coupon id itself does not exist.
const QString SelectCupom = QStringLiteral(
    "SELECT C.SEQUENCIAL_PDV, C.NUMERO_CUPOM, C.CHAVE_ACESSO, C.SITUACAO, C.CRIACAO_USER, C.TIPO_EMISSAO_NFCE, C.CODIGO_EMPRESA, C.CPF, "
    "C.VALOR_APROXIMADO_TRIBUTOS, C.VALOR_TOTAL_TRIBUTOS, C.ID_PROPRIEDADE_RURAL, "
    "P.NFCE_IMPRESSORA, P.SAT_SERIE, P.SAT_PORTA, P.SAT_IP, P.SAT_VERSAO, P.SAT_SIGN_AC, P.FORMA_IMPRESSAO, "
    "PA.SAT_DELIMITADOR, PA.CNPJ_SOFTWARE_HOUSE, PA.SAT_ID_MODELO_DOCUMENTO, PA.IDENTIFICACAO_AMBIENTE_NFCE, "
    "E.CNPJ AS EMPRESA_CNPJ, E.INSCRICAO_ESTADUAL AS EMPRESA_IE, "
    "EN.NOME AS CLI_NOME, EN.LOGRADOURO AS CLI_LOGRADOURO, EN.NUMERO AS CLI_NUMERO, EN.BAIRRO AS CLI_BAIRRO_CLIENTE, "
    "CE.DESCRICAO AS CLI_CIDADE, CE.UF AS CLI_UF_CLIENTE, "
    "PR.CNPJ AS PROP_CNPJ, PR.LOGRADOURO AS PROP_LOGRADOURO, PR.NUMERO AS PROP_NUMERO, PR.BAIRRO AS PROP_BAIRRO, "
    "CP.DESCRICAO AS PROP_CIDADE, CP.UF AS PROP_UF "
    "FROM KORVA_PDV.CUPOM C "
    "LEFT JOIN KORVA_PDV.PDV P ON P.SEQUENCIAL_PDV = C.SEQUENCIAL_PDV "
    "LEFT JOIN KORVA_PDV.PARAMETROS PA ON PA.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
    "LEFT JOIN KORVA_PDV.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
    "LEFT JOIN KORVA_PDV.ENTIDADE EN ON EN.ID_ENTIDADE = C.ID_ENTIDADE "
    "LEFT JOIN KORVA_PDV.CIDADE CE ON CE.ID_CIDADE = EN.ID_CIDADE "
    "LEFT JOIN KORVA_PDV.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL "
    "LEFT JOIN KORVA_PDV.CIDADE CP ON CP.ID_CIDADE = PR.ID_CIDADE "
    "WHERE C.ID_CUPOM = :P_ID_CUPOM");

// The CPF stored in a coupon whose customer is not identified. It lifts the address checks of the
// constructor and keeps the address tags out of the TX2 text.
const QString SemCliente = QStringLiteral("00000000000");

// The base parameter set of the statements on one coupon. GravarTX2Cupom and AtualizarCupom add
// their own values to it, and their SQL must keep the name P_ID_CUPOM.
db::Params porCupom(double id)
{
    return db::Params{}.set(QStringLiteral("P_ID_CUPOM"), id, db::ParamType::Float);
}

// Reads the first row only. Null and empty text both come out empty, so code that must tell them
// apart reads the value itself, as enderecoCliente does with ID_PROPRIEDADE_RURAL.
QString s(const db::ResultSet &q, const char *coluna)
{
    return q.value(0, QString::fromLatin1(coluna)).toString();
}


// Initial capitals, the rest lower case, as the database's INITCAP.
QString iniciais(const QString &t)
{
    // Anything that is neither letter nor digit starts a new word: "RIO-PRETO DO SUL" becomes
    // "Rio-Preto Do Sul". A digit counts as the start of a word, so "3A" becomes "3a".
    QString out = t.toLower();
    bool inicio = true;
    for (QChar &c : out) {
        if (c.isLetterOrNumber()) {
            if (inicio)
                c = c.toUpper();
            inicio = false;
        } else {
            inicio = true;
        }
    }
    return out;
}

// Turns empty text into null, which makes GerarTags leave the tag out. A tag that must appear
// without content is given a single space instead, as IM_C13 is.
QVariant texto(const QString &t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Null stays null, so the tag is omitted rather than written as zero. Other values get a fixed
// number of decimals and a point whatever the locale: 2.5 with four places gives "2.5000".
QVariant decimais(const QVariant &v, int casas)
{
    return v.isNull() ? QVariant() : QVariant(QString::number(v.toDouble(), 'f', casas));
}

// The value of the approximate taxes when set, else the total of taxes.
QVariant tributos(const QVariant &aproximado, const QVariant &total)
{
    // A null approximate value converts to 0 and so falls back to the total: null and 12.3 give
    // "12.30". When both are null the result is null and no tag is written.
    return decimais(aproximado.toDouble() > 0 ? aproximado : total, 2);
}

// Closes each list given to GerarTags, which stops at this name without writing it. Entries placed
// after it would be ignored.
const em::LinhaConsulta::value_type Fim{QStringLiteral("FIM"), QStringLiteral("#FIM TAGS#")};

// The customer's address: the rural property's when the coupon has one, else the customer's.
struct Endereco
{
    QString logradouro, numero, bairro, cidade, uf;
};
// The city gets initial capitals here, so the constructor's checks and the TX2 tags work on the
// same values.
Endereco enderecoCliente(const db::ResultSet &q)
{
    // The property id alone decides. A property with blank address fields does not fall back to
    // the customer's address, and the constructor then refuses an identified customer's coupon.
    if (!q.value(0, QStringLiteral("ID_PROPRIEDADE_RURAL")).isNull())
        return {s(q, "PROP_LOGRADOURO").trimmed(), s(q, "PROP_NUMERO").trimmed(), s(q, "PROP_BAIRRO"), iniciais(s(q, "PROP_CIDADE").trimmed()),
                s(q, "PROP_UF")};
    return {s(q, "CLI_LOGRADOURO").trimmed(), s(q, "CLI_NUMERO").trimmed(), s(q, "CLI_BAIRRO_CLIENTE"), iniciais(s(q, "CLI_CIDADE").trimmed()),
            s(q, "CLI_UF_CLIENTE")};
}

// Compares the whole code exactly, leading zeros included: "00" does not match "000". An empty
// code matches nothing in the lists used here.
bool umDe(const QString &cst, std::initializer_list<const char *> lista)
{
    for (const char *c : lista)
        if (cst == QLatin1String(c))
            return true;
    return false;
}

} // namespace

// --- the text rules

QString TF_SAT::ReplaceCaracteres(const QString &value)
{
    // Built once, on the first call, and only read afterwards. Each entry replaces one character
    // by one character, so the text keeps its length.
    static const QHash<QChar, QChar> mapa = [] {
        QHash<QChar, QChar> m;
        const auto poe = [&](const char *de, char para) {
            for (const QChar c : QString::fromUtf8(de))
                m.insert(c, QLatin1Char(para));
        };
        poe("áàâã", 'a');
        poe("éèêë", 'e');
        poe("íìî", 'i');
        poe("óòôõ", 'o');
        poe("úùûü", 'u');
        poe("ç", 'c');
        poe("ÁÀÂÃ", 'A');
        poe("ÉÈÊË", 'E');
        poe("ÍÌÎ", 'I');
        poe("ÓÒÔÕ", 'O');
        poe("ÚÙÛÜ", 'U');
        poe("Ç", 'C');
        // The ordinal marks become a period, so "nº 5" is sent as "n. 5".
        poe("ºª", '.');
        return m;
    }();
    QString out = value;
    // Characters without an entry stay as they are: "Pão de Açúcar" becomes "Pao de Acucar", while
    // a letter such as "ñ" passes unchanged.
    for (QChar &c : out)
        c = mapa.value(c, c);
    return out;
}

// Form encoding of the UTF-8 bytes: letters, digits and a few marks pass, a space becomes "+" and
// the rest become "%" with two hexadecimal digits. "A=1 é" gives "A%3D1+%C3%A9", since "é" takes
// two bytes. The "=" is encoded too, so the text must be given whole and unencoded.
QByteArray TF_SAT::CodificaTexto(const QString &texto)
{
    static const char Hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char ch : texto.toUtf8()) {
        // Plain char may be signed. Without the cast, bytes from 0x80 up could turn negative and
        // index outside the Hex table below.
        const auto b = static_cast<unsigned char>(ch);
        // The test for zero is needed because strchr also finds the terminator of its string,
        // which would let a null byte through unencoded.
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || (b != 0 && std::strchr("!$'()*-.@_", b) != nullptr))
            out += char(b);
        else if (b == ' ')
            out += '+';
        else {
            out += '%';
            // High half first, then the low one: 0xC3 gives index 12, "C", and then index 3, "3".
            out += Hex[b >> 4];
            out += Hex[b & 0xF];
        }
    }
    return out;
}

// Appends one "name=value" line per entry, in the order of the list, so the order in the callers
// is the order in the TX2 text.
void TF_SAT::GerarTags(QStringList &arquivo, const em::LinhaConsulta &Q_Tags)
{
    for (const auto &[nome, valor] : Q_Tags) {
        if (nome.toUpper() == QLatin1String("FIM"))
            return;
        // A null value writes no line at all, which is how the callers make a tag optional.
        if (valor.isNull())
            continue;
        // Accents are removed and the value is brought to one line, because a line break inside a
        // value would split the tag in the line-based TX2 text.
        arquivo << nome + QLatin1Char('=') + globals::TextoEmUmaLinha(ReplaceCaracteres(em::TextoCampoTx2(valor))).trimmed();
    }
}

// --- construction

TSAT::TSAT(db::Connection &pdv, double id_cupom, TTipoConexaoSat tipoConexao) : pasta(QDir::tempPath() + QLatin1Char('/')), m_pdv(pdv), m_idCupom(id_cupom)
{
    (void)tipoConexao; // both queries of the coupon read the same tables on this connection
    // Everything that sending needs is checked here, before any request, so a missing setting is
    // reported by name and no half-configured object is left.
    const db::ResultSet q = m_pdv.query(SelectCupom, porCupom(id_cupom));
    if (q.isEmpty())
        throw core::Exception(QString::fromUtf8("O cupom %1 não foi encontrado.").arg(qint64(id_cupom)));
    FPortaSat = s(q, "SAT_PORTA").trimmed();
    FIpSat = s(q, "SAT_IP").trimmed();
    FSerie = s(q, "SAT_SERIE");
    FSequencialPDV = q.value(0, QStringLiteral("SEQUENCIAL_PDV")).toDouble();
    // The id as whole-number text. It is the IdIntegracao of the TX2 text and the filter of
    // ConsultarCFeSAT, so both must keep this form for the consultation to find the coupon.
    FIdCupom = QString::number(qint64(id_cupom));
    // Kept exactly as stored, untrimmed, since spaces could be part of the delimiter that splits
    // the answers.
    FDelimitador = s(q, "SAT_DELIMITADOR");
    FNomeImpressora = s(q, "NFCE_IMPRESSORA");
    FFormaImpressao = s(q, "FORMA_IMPRESSAO");
    FNumeroCupom = s(q, "NUMERO_CUPOM");
    if (FPortaSat.isEmpty() || FIpSat.isEmpty())
        throw core::Exception(QString::fromUtf8("Os parâmetros de comunicação do SAT não estão informados na Tela Parametros de PDV, aba SAT."));
    if (FDelimitador.isEmpty())
        throw core::Exception(QString::fromUtf8(
            "O delimitador de campo utilizado na leitura do arquivo de retorno não está configurado na korva_pdv.parametros campo sat_delimitador."));
    if (s(q, "CNPJ_SOFTWARE_HOUSE").trimmed().isEmpty())
        throw core::Exception(QString::fromUtf8("O CNPJ da Software House não está parametrizado."));
    if (s(q, "SAT_VERSAO").trimmed().isEmpty())
        throw core::Exception(QString::fromUtf8("A versão do SAT utilizado não está parametrizada."));
    if (s(q, "SAT_ID_MODELO_DOCUMENTO").trimmed().isEmpty())
        throw core::Exception(QString::fromUtf8("O modelo de documento utilizado para o SAT não está parametrizado."));
    if (s(q, "SAT_SIGN_AC").trimmed().isEmpty())
        throw core::Exception(QString::fromUtf8("A assinatura do SAT não está parametrizada."));
    // An empty CPF also differs from the marker, so such a coupon needs a full address as well.
    // The number is not demanded, because GerarTX2Sat writes "S/N" when it is missing.
    if (s(q, "CPF") != SemCliente) {
        const Endereco e = enderecoCliente(q);
        if (e.uf.isEmpty())
            throw core::Exception(QString::fromUtf8("A UF do cliente não foi informada. Por favor verifique se o CEP do cliente está cadastrado."));
        if (e.cidade.isEmpty())
            throw core::Exception(QString::fromUtf8(
                "O município do cliente não foi informado. Por favor verifique se o município está informado no cadastro do cliente."));
        if (e.bairro.isEmpty())
            throw core::Exception(
                QString::fromUtf8("O bairro do cliente não foi informado. Por favor verifique se o bairro está informado no cadastro do cliente."));
        if (e.logradouro.isEmpty())
            throw core::Exception(QString::fromUtf8(
                "O endereço do cliente não foi informado. Por favor verifique se o endereço está informado no cadastro do cliente."));
    }
    // Comes last because configuraCliente reads the address, port and delimiter members set above.
    // The CNPJ goes to the client without its mask.
    configuraCliente(q.value(0, QStringLiteral("CODIGO_EMPRESA")).toDouble(), fiscal::documentoSemMascara(s(q, "EMPRESA_CNPJ")));
}

// For work on a terminal without a coupon, such as printing. The coupon id text and the delimiter
// are not loaded here, so the methods that split an answer raise in verificaDelimitador, while
// ImprimirCFE can be used.
TSAT::TSAT(db::Connection &pdv, double sequencialPDV) : pasta(QDir::tempPath() + QLatin1Char('/')), m_pdv(pdv)
{
    const db::ResultSet q = m_pdv.query(QStringLiteral("SELECT P.SAT_PORTA, P.SAT_IP, P.SEQUENCIAL_PDV, P.NFCE_IMPRESSORA, P.SAT_SERIE, P.FORMA_IMPRESSAO, "
                                                       "P.CODIGO_EMPRESA, E.CNPJ AS EMPRESA_CNPJ FROM KORVA_PDV.PDV P "
                                                       "LEFT JOIN KORVA_PDV.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA WHERE P.SEQUENCIAL_PDV = :PDV"),
                                        db::Params{}.set(QStringLiteral("PDV"), sequencialPDV, db::ParamType::Float));
    // An unknown terminal leaves port and address empty and so ends in the exception below. Past
    // that check the query is known to have a row, which the last statement relies on.
    if (!q.isEmpty()) {
        FPortaSat = s(q, "SAT_PORTA").trimmed();
        FIpSat = s(q, "SAT_IP").trimmed();
        FSequencialPDV = sequencialPDV;
        FNomeImpressora = s(q, "NFCE_IMPRESSORA");
        FSerie = s(q, "SAT_SERIE");
        FFormaImpressao = s(q, "FORMA_IMPRESSAO");
    }
    if (FPortaSat.isEmpty() || FIpSat.isEmpty())
        throw core::Exception(QString::fromUtf8("Os parâmetros de comunicação do SAT não estão informados na Tela Parametros de PDV, aba SAT."));
    configuraCliente(q.value(0, QStringLiteral("CODIGO_EMPRESA")).toDouble(), fiscal::documentoSemMascara(s(q, "EMPRESA_CNPJ")));
}

// Gives the HTTP client its login. Both constructors call it after filling FIpSat, FPortaSat and
// FDelimitador, which it reads.
void TSAT::configuraCliente(double codigoEmpresa, const QString &cnpj)
{
    const db::ResultSet p = m_pdv.query(QStringLiteral("SELECT SAT_GRUPO, SAT_USUARIO, SAT_SENHA, SAT_DELIMITADOR FROM KORVA_PDV.PARAMETROS "
                                                       "WHERE CODIGO_EMPRESA = :EMPRESA"),
                                        db::Params{}.set(QStringLiteral("EMPRESA"), codigoEmpresa, db::ParamType::Float));
    em::ParametrosClienteManager login;
    login.host = FIpSat;
    login.porta = FPortaSat;
    login.cnpj = cnpj;
    // Without a parameters row the client is configured with no group, user or password set here.
    // The values are read by position, so the order of the columns in the SELECT matters.
    if (!p.isEmpty()) {
        login.grupo = p.value(0, 0);
        login.usuario = p.value(0, 1);
        login.senha = p.value(0, 2);
    }
    // A printing-only SAT reads no answer's fields: any delimiter serves its client.
    login.delimitador = FDelimitador.isEmpty() ? QStringLiteral("|") : FDelimitador;
    m_cliente.configura(login);
}

// --- the TX2 text

void TSAT::GerarTX2Sat(em::TNFCe &rCFe, const QString &formaImpressao, const QString &nomeImpressora)
{
    // The text is collected in a local list: header, coupon tags, one block per item, one per
    // payment, and the closing command. It reaches rCFe only when complete, so a failure on the
    // way leaves rCFe.NFCe as it was.
    try {
        // The rows are read by the id in rCFe, while IdIntegracao and the later updates use the
        // constructor's coupon. Both must name the same coupon, or one coupon's data would be sent
        // under another's id.
        const double id = rCFe.id_NFCe;
        QStringList t{em::Tx2::Formato, QStringLiteral("IdIntegracao=") + FIdCupom, em::Tx2::Incluir};
        const db::ResultSet q = m_pdv.query(SelectCupom, porCupom(id));
        if (q.isEmpty())
            throw core::Exception(QString::fromUtf8("O cupom %1 não foi encontrado.").arg(qint64(id)));
        // In homologation fixed numbers replace the software house's CNPJ, the company's CNPJ and
        // its IE. A null setting converts to 0 and counts as production.
        const bool homologacao = q.value(0, QStringLiteral("IDENTIFICACAO_AMBIENTE_NFCE")).toInt() == 2;
        const QString cpf = s(q, "CPF");
        const bool anonimo = cpf == SemCliente;
        const bool exterior = s(q, "CLI_UF_CLIENTE") == QLatin1String("EX");
        const QString cnpjPropriedade = fiscal::documentoSemMascara(s(q, "PROP_CNPJ"));
        const Endereco e = enderecoCliente(q);
        // C.CPF may hold a CPF or a CNPJ, told apart by length. Without a property's CNPJ, 14
        // characters go to CNPJ_E02 alone; a shorter number goes to CPF_E03, with CNPJ_E02 present
        // but blank. An anonymous or foreign customer gets the blank CNPJ_E02 and no CPF_E03.
        QVariant cnpjE02, cpfE03;
        if (cnpjPropriedade.isEmpty()) {
            cnpjE02 = cpf.size() == 14 && !anonimo && !exterior ? cpf : QStringLiteral(" ");
            cpfE03 = cpf.size() < 14 && !cpf.isEmpty() && !anonimo && !exterior ? QVariant(cpf) : QVariant();
        } else {
            // The property's CNPJ takes the place of the customer's number, and CPF_E03 stays
            // null. A coupon with an empty CPF gets neither tag.
            cnpjE02 = cpf.isEmpty() ? QVariant() : QVariant(cnpjPropriedade);
        }
        const QString ie = globals::SomenteNumeros(s(q, "EMPRESA_IE"));
        // Makes an address tag optional: null for an anonymous customer and for an empty value.
        const auto endereco = [&](const QString &v) { return anonimo ? QVariant() : texto(v); };
        // Padding only lengthens: terminal 7 becomes "007" and 1234 stays "1234". Padding the
        // company's CNPJ to 14 restores leading zeros lost in storage. The single spaces keep a
        // tag present without content, where null would drop it.
        TF_SAT::GerarTags(t, {{QStringLiteral("versaoDadosEnt_A03"), s(q, "SAT_VERSAO").trimmed()},
                              {QStringLiteral("CNPJ_B11"), homologacao ? QStringLiteral("22222222222222") : s(q, "CNPJ_SOFTWARE_HOUSE")},
                              {QStringLiteral("signAC_B12"), s(q, "SAT_SIGN_AC").trimmed()},
                              {QStringLiteral("numeroCaixa_B14"), s(q, "SEQUENCIAL_PDV").rightJustified(3, QLatin1Char('0'))},
                              {QStringLiteral("CNPJ_C02"), homologacao ? QStringLiteral("11111111111111")
                                                                       : fiscal::documentoSemMascara(s(q, "EMPRESA_CNPJ")).rightJustified(14, QLatin1Char('0'))},
                              {QStringLiteral("IE_C12"), homologacao ? QStringLiteral("111111111111") : ie.isEmpty() ? QStringLiteral(" ") : ie},
                              {QStringLiteral("IM_C13"), QStringLiteral(" ")},
                              {QStringLiteral("cRegTribISSQN_C15"), QStringLiteral(" ")},
                              {QStringLiteral("indRatISSQN_C16"), QStringLiteral("N")},
                              {QStringLiteral("CNPJ_E02"), cnpjE02},
                              {QStringLiteral("CPF_E03"), cpfE03},
                              {QStringLiteral("XNOME_E04"), texto(s(q, "CLI_NOME"))},
                              {QStringLiteral("xLgr_G02"), endereco(e.logradouro)},
                              {QStringLiteral("nro_G03"), anonimo ? QVariant() : QVariant(e.numero.isEmpty() ? QStringLiteral("S/N") : e.numero)},
                              {QStringLiteral("xCpl_G04"), QVariant()},
                              {QStringLiteral("xBairro_G05"), endereco(e.bairro)},
                              {QStringLiteral("xMun_G06"), endereco(e.cidade)},
                              {QStringLiteral("UF_G07"), endereco(e.uf)},
                              {QStringLiteral("vCFeLei12741_W22"),
                               tributos(q.value(0, QStringLiteral("VALOR_APROXIMADO_TRIBUTOS")), q.value(0, QStringLiteral("VALOR_TOTAL_TRIBUTOS")))},
                              Fim});

        // The order of insertion fixes the item numbers, which come from the position in this
        // result: sequences 1, 3 and 4 are sent as items 1, 2 and 3. The LEFT JOIN keeps an item
        // whose product is gone, so none disappears from the coupon.
        const db::ResultSet itens = m_pdv.query(
            QStringLiteral("SELECT P.CODIGO, P.DESCRICAO, P.UNIDADE, P.NCM, P.CEST, I.CODIGO_NATUREZA_OPERACAO, I.QUANTIDADE, I.VALOR_UNITARIO, "
                           "I.VALOR_DESCONTO, I.VALOR_DESCONTO_VENDA, I.VALOR_ACRESCIMO, I.VALOR_ACRESCIMO_VENDA, I.VALOR_APROXIMADO_TRIBUTOS, "
                           "I.VALOR_TOTAL_TRIBUTOS, I.ORIGEM, I.ICMS_CST, I.ICMS_ALIQUOTA, I.PIS_CST, I.PIS_BASE, I.PIS_ALIQUOTA, I.PIS_VALOR, "
                           "I.COFINS_CST, I.COFINS_BASE, I.COFINS_ALIQUOTA, I.COFINS_VALOR "
                           "FROM KORVA_PDV.CUPOM_ITEM I LEFT JOIN KORVA_PDV.PRODUTO P ON P.ID_PRODUTO = I.ID_PRODUTO "
                           "WHERE I.ID_CUPOM = :P_ID_CUPOM ORDER BY I.SEQUENCIAL_INS"),
            porCupom(id));
        for (int k = 0; k < itens.rowCount(); ++k) {
            const auto v = [&](const char *c) { return itens.value(k, QString::fromLatin1(c)); };
            const QString cst = v("ICMS_CST").toString();
            // The last two digits of a three-digit code: "060" gives "60". The first digit is not
            // used, as the origin has its own column.
            const QString cst23 = cst.mid(1, 2);
            const QString ncm = v("NCM").toString();
            // Adds two columns into one tag and omits it only when both are zero or null: 1.5 and
            // 2 give "3.50". Amounts that cancel out, such as 5 and -5, still give "0.00".
            const auto somaNaoZero = [&](const char *a, const char *b) {
                const double x = v(a).toDouble(), y = v(b).toDouble();
                return x == 0 && y == 0 ? QVariant() : QVariant(QString::number(x + y, 'f', 2));
            };
            // Returns five values in the order in which the PIS and COFINS tags below index them.
            // CST "01" with base 100 and rate 1.65 gives "01", "100.00", "0.0165" and two nulls.
            // CST "03" fills the code and the last two instead, the other listed codes fill only
            // the code, and an empty CST gives five nulls.
            const auto contribuicao = [&](const char *prefixo, int casasQuantidade) {
                const QString p = QString::fromLatin1(prefixo);
                const QString cstC = itens.value(k, p + QStringLiteral("CST")).toString();
                const bool aliquota = !cstC.isEmpty() && !umDe(cstC, {"03", "04", "06", "07", "08", "09"});
                const bool quantidade = cstC == QLatin1String("03");
                return std::array<QVariant, 5>{
                    texto(cstC), aliquota ? decimais(itens.value(k, p + QStringLiteral("BASE")), 2) : QVariant(),
                    aliquota ? QVariant(QString::number(itens.value(k, p + QStringLiteral("ALIQUOTA")).toDouble() / 100, 'f', 4)) : QVariant(),
                    quantidade ? (casasQuantidade < 0 ? QVariant(em::TextoCampoTx2(v("QUANTIDADE").toDouble())) : decimais(v("QUANTIDADE"), casasQuantidade))
                               : QVariant(),
                    quantidade ? decimais(itens.value(k, p + QStringLiteral("VALOR")), 2) : QVariant()};
            };
            // The negative count of places sends the PIS quantity through the general number
            // format, while the COFINS quantity gets two decimals.
            const auto pis = contribuicao("PIS_", -1);
            const auto cofins = contribuicao("COFINS_", 2);
            // "99" is kept as it is. Any other NCM loses its points and is padded to eight digits:
            // "402.10.10" becomes "04021010". The null test at the tag is needed because padding
            // would turn a missing NCM into eight zeros.
            QString ncmTexto = ncm.trimmed();
            if (ncmTexto != QLatin1String("99"))
                ncmTexto = QString(ncm).remove(QLatin1Char('.')).trimmed().rightJustified(8, QLatin1Char('0'));
            else
                ncmTexto = ncm;
            // Tested for empty before it is padded, since padding nothing would produce seven
            // zeros. "1.001.00" becomes "0100100".
            const QString cest = v("CEST").toString();
            // Opens the item's block. The item's tags must stand between this line and SalvarItem.
            t << em::Tx2::IncluirItem;
            // The code lists of CST_N07 and CSOSN_N10 share no entry, so an item gets at most one
            // of the two tags, and Orig_N06 accepts the codes of both. A code in neither list
            // yields no ICMS tag. An ORIGEM of 9 is sent as "0".
            TF_SAT::GerarTags(
                t, {{QStringLiteral("nItem_H02"), QString::number(k + 1)},
                    {QStringLiteral("cProd_I02"), v("CODIGO")},
                    {QStringLiteral("cEAN_I03"), QVariant()},
                    {QStringLiteral("xProd_I04"), v("DESCRICAO")},
                    {QStringLiteral("NCM_I05"), v("NCM").isNull() ? QVariant() : QVariant(ncmTexto)},
                    {QStringLiteral("CEST_I05C"), cest.isEmpty() ? QVariant() : QVariant(QString(cest).remove(QLatin1Char('.')).trimmed().rightJustified(7, QLatin1Char('0')))},
                    {QStringLiteral("CFOP_I06"), v("CODIGO_NATUREZA_OPERACAO")},
                    {QStringLiteral("uCom_I07"), v("UNIDADE")},
                    {QStringLiteral("qCom_I08"), decimais(v("QUANTIDADE"), 4)},
                    {QStringLiteral("vUnCom_I09"), decimais(v("VALOR_UNITARIO"), 2)},
                    {QStringLiteral("indRegra_I11"), QStringLiteral("A")},
                    {QStringLiteral("vDesc_I12"), somaNaoZero("VALOR_DESCONTO", "VALOR_DESCONTO_VENDA")},
                    {QStringLiteral("vOutro_I13"), somaNaoZero("VALOR_ACRESCIMO", "VALOR_ACRESCIMO_VENDA")},
                    {QStringLiteral("VITEM12741_M02"), tributos(v("VALOR_APROXIMADO_TRIBUTOS"), v("VALOR_TOTAL_TRIBUTOS"))},
                    {QStringLiteral("Orig_N06"),
                     umDe(cst, {"000", "010", "020", "030", "040", "041", "050", "051", "060", "070", "090", "100", "101", "102", "110", "120", "130",
                                "140", "141", "150", "151", "160", "170", "190", "200", "201", "202", "210", "220", "230", "240", "241", "250", "251",
                                "260", "270", "290", "500", "900"})
                         ? QVariant(v("ORIGEM").toInt() == 9 ? QStringLiteral("0") : v("ORIGEM").toString())
                         : QVariant()},
                    {QStringLiteral("CST_N07"),
                     umDe(cst, {"000", "010", "020", "030", "040", "041", "050", "051", "060", "070", "090", "100", "110", "120", "130", "140", "141",
                                "150", "151", "160", "170", "190", "200", "210", "220", "230", "240", "241", "250", "251", "260", "270", "290"})
                         ? QVariant(cst23)
                         : QVariant()},
                    {QStringLiteral("pICMS_N08"),
                     umDe(cst, {"000", "010", "020", "051", "070", "090", "100", "110", "120", "151", "170", "190", "200", "210", "220", "251", "270",
                                "290", "900"})
                         ? decimais(v("ICMS_ALIQUOTA"), 2)
                         : QVariant()},
                    {QStringLiteral("CSOSN_N10"), umDe(cst, {"101", "102", "201", "202", "500", "900"}) ? QVariant(cst23) : QVariant()},
                    {QStringLiteral("CST_Q07"), pis[0]},
                    {QStringLiteral("vBC_Q08"), pis[1]},
                    {QStringLiteral("pPIS_Q09"), pis[2]},
                    {QStringLiteral("qBCProd_Q11"), pis[3]},
                    {QStringLiteral("vAliqProd_Q12"), pis[4]},
                    {QStringLiteral("CST_S07"), cofins[0]},
                    {QStringLiteral("vBC_S08"), cofins[1]},
                    {QStringLiteral("pCOFINS_S09"), cofins[2]},
                    {QStringLiteral("qBCProd_S11"), cofins[3]},
                    {QStringLiteral("vAliqProd_S12"), cofins[4]},
                    Fim});
            t << em::Tx2::SalvarItem;
        }

        // Card receipts confirmed at the terminal and not undone, other manual receipts, then cash with the change.
        const db::ResultSet pagamentos = m_pdv.query(
            QStringLiteral("SELECT F.CODIGO_FORMA_PGTO_SEFAZ, R.VALOR, 0 AS ORDEM FROM KORVA_PDV.CUPOM_RECEBIMENTO R "
                           "JOIN KORVA_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO "
                           "WHERE R.ID_CUPOM = :P_ID_CUPOM AND R.ORIGEM = 'T' AND F.CODIGO_FORMA_PGTO_SEFAZ <> '01' "
                           "AND EXISTS (SELECT 1 FROM KORVA_PDV.TEF_OPERACAO T WHERE T.ID_CUPOM_RECEBIMENTO = R.ID_CUPOM_RECEBIMENTO AND T.TIPO_OPERACAO = 'CRT') "
                           "AND NOT EXISTS (SELECT 1 FROM KORVA_PDV.TEF_OPERACAO T WHERE T.ID_CUPOM_RECEBIMENTO = R.ID_CUPOM_RECEBIMENTO AND T.TIPO_OPERACAO = 'CNC') "
                           "UNION ALL SELECT F.CODIGO_FORMA_PGTO_SEFAZ, R.VALOR, 1 FROM KORVA_PDV.CUPOM_RECEBIMENTO R "
                           "JOIN KORVA_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO "
                           "WHERE R.ID_CUPOM = :P_ID_CUPOM AND COALESCE(R.ORIGEM, 'M') IN ('M', '') AND F.CODIGO_FORMA_PGTO_SEFAZ <> '01' "
                           "UNION ALL SELECT F.CODIGO_FORMA_PGTO_SEFAZ, R.VALOR + COALESCE(C.VALOR_TROCO, 0), 2 FROM KORVA_PDV.CUPOM_RECEBIMENTO R "
                           "JOIN KORVA_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO "
                           "JOIN KORVA_PDV.CUPOM C ON C.ID_CUPOM = R.ID_CUPOM "
                           "WHERE R.ID_CUPOM = :P_ID_CUPOM AND COALESCE(R.ORIGEM, 'M') IN ('M', '') AND F.CODIGO_FORMA_PGTO_SEFAZ = '01' "
                           "ORDER BY 3"),
            porCupom(id));
        // One PAGAMENTO block per receipt, in the order of the query's third column. Cash is sent
        // as handed over: a receipt of 45 with change of 5 goes out as "50.00", and a null change
        // adds nothing.
        for (int k = 0; k < pagamentos.rowCount(); ++k) {
            t << em::Tx2::IncluirParte(QStringLiteral("PAGAMENTO"));
            TF_SAT::GerarTags(t, {{QStringLiteral("cMP_WA03"), pagamentos.value(k, 0)},
                                  {QStringLiteral("vMP_WA04"), decimais(pagamentos.value(k, 1), 2)},
                                  {QStringLiteral("cAdmC_WA05"), QVariant()},
                                  Fim});
            t << em::Tx2::SalvarParte(QStringLiteral("PAGAMENTO"));
        }
        // The printer is named in the text only for the form "E" and only when a name was given.
        if (formaImpressao == QLatin1String("E") && !nomeImpressora.isEmpty())
            t << QStringLiteral("Impressora=") + nomeImpressora;
        t << em::Tx2::Salvar;
        rCFe.NFCe = t;
    } catch (const std::exception &e) {
        throw core::Exception(QString::fromUtf8(e.what()));
    }
}

// Writes to the constructor's coupon, whatever id the TX2 text was built from.
void TSAT::GravarTX2Cupom(const QString &tx2)
{
    try {
        db::Params p = porCupom(m_idCupom);
        p.set(QStringLiteral("PTXT2"), tx2, db::ParamType::String);
        m_pdv.execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET TXT2 = :PTXT2 WHERE ID_CUPOM = :P_ID_CUPOM"), p);
    } catch (const core::Error &e) {
        throw core::Exception(QStringLiteral("Erro ao atualizar o TX2!\r") + e.message());
    }
}

// --- the answers

void TSAT::verificaDelimitador(const QString &resposta) const
{
    // The test for an empty delimiter comes first because every text contains the empty string, so
    // the search alone would pass. An empty answer fails here too, hence the separate checks for
    // it in sending and consulting.
    if (FDelimitador.isEmpty() || !resposta.contains(FDelimitador))
        throw core::Exception(QString::fromUtf8("O Delimitador de arquivo, para documentos do tipo CFE, configurado no sitema está diferente do "
                                                "Delimitador configurado no NeverStop, por favor verifique."));
}

// Must run before an answer is split. Otherwise an exception text could be read as fields or be
// reported as a wrong delimiter.
void TSAT::VerificarExcecaoSAT(const QString &resposta) const
{
    if (!resposta.toUpper().contains(QLatin1String("EXCEPTION")))
        return;
    QString resto = resposta;
    // Drops the first two fields and keeps the rest, later delimiters included: with "|",
    // "EXCEPTION|12|Falha|x" leaves "Falha|x". With fewer than two delimiters nothing is left and
    // the message is a lone space.
    for (int k = 0; k < 2; ++k) {
        const qsizetype d = resto.indexOf(FDelimitador);
        resto = d < 0 || FDelimitador.isEmpty() ? QString() : resto.mid(d + FDelimitador.size());
    }
    throw core::Exception(QLatin1Char(' ') + resto);
}

QString TSAT::restoDesde(const QString &resposta, int campos) const
{
    // The rest from the delimiter that closes field `campos`, that delimiter included.
    qsizetype pos = -1;
    // With "|" and three fields, "P1|K1|06000|Ok" finds the delimiters at 2, 5 and 11 and returns
    // "|Ok". An answer with fewer delimiters returns empty text.
    for (int k = 0; k < campos; ++k) {
        pos = resposta.indexOf(FDelimitador, pos + 1);
        if (pos < 0)
            return QString();
    }
    return resposta.mid(pos);
}

// Expects protocol, key, status and then the description, and returns the status for the caller to
// compare. Fields missing at the end become empty text instead of failing.
QString TSAT::LerRetornoEnvioSAT(const QString &resposta)
{
    verificaDelimitador(resposta);
    const QStringList f = resposta.split(FDelimitador);
    FProtocolo = f.value(0);
    FChave = f.value(1);
    FStat = f.value(2);
    FDescricao = restoDesde(resposta, 3);
    return FStat;
}

// This answer has no key, so the status is the second field and FChave keeps its earlier value.
QString TSAT::LerRetornoCancelamentoSAT(const QString &resposta)
{
    verificaDelimitador(resposta);
    const QStringList f = resposta.split(FDelimitador);
    FProtocolo = f.value(0);
    FStat = f.value(1);
    FDescricao = restoDesde(resposta, 2);
    return FStat;
}

// Fills the members that AtualizarCupom writes to the coupon. The fields are taken by position, so
// a change in the order of the answer must be followed here.
void TSAT::LerRetornoConsultaSAT(const QString &resposta)
{
    verificaDelimitador(resposta);
    const QStringList f = resposta.split(FDelimitador);
    FChave = f.value(0);
    FStat = f.value(2);
    // Without hyphens the date is cut by position: "2024-03-15" becomes "20240315" and then
    // "15/03/2024", the form that AtualizarCupom parses.
    const QString data = QString(f.value(4)).remove(QLatin1Char('-'));
    FDataEmissao = data.mid(6, 2) + QLatin1Char('/') + data.mid(4, 2) + QLatin1Char('/') + data.left(4);
    FHoraEmissao = f.value(5);
    FNumeroCupomConsulta = f.value(6);
    // The number stored with the coupon gives way to the one the SAT returned, even when that is
    // empty.
    FNumeroCupom = FNumeroCupomConsulta;
    FDescricao = f.value(9);
}

// Relies on the key, number, date and time left by LerRetornoConsultaSAT, so a consultation's
// answer must have been read first.
void TSAT::AtualizarCupom(const QString &situacao)
{
    try {
        db::Params p = porCupom(m_idCupom);
        // An empty situation is bound as null. The comparison in the WHERE is then unknown for
        // every row, so a status that is neither authorised nor cancelled changes nothing.
        p.set(QStringLiteral("SITUACAO"), situacao.isEmpty() ? QVariant() : QVariant(situacao), db::ParamType::String);
        p.set(QStringLiteral("CHAVE"), FChave, db::ParamType::String);
        p.set(QStringLiteral("NUMERO"), FNumeroCupomConsulta.isEmpty() ? QVariant() : QVariant(FNumeroCupomConsulta.toLongLong()), db::ParamType::Integer);
        p.set(QStringLiteral("SERIE"), FSerie, db::ParamType::String);
        // A date or time that does not fit this pattern gives an invalid value, which is bound as
        // null below.
        const QDateTime autorizacao =
            QDateTime::fromString(FDataEmissao + QLatin1Char(' ') + FHoraEmissao, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        // Only an authorisation supplies a date. For a cancellation null is bound and the COALESCE
        // keeps the date already stored.
        p.set(QStringLiteral("AUTORIZACAO"), situacao == QLatin1String("A") && autorizacao.isValid() ? QVariant(autorizacao) : QVariant(),
              db::ParamType::DateTime);
        // A coupon already in the situation is left as it is (its first authorisation date stays).
        m_pdv.execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET SITUACAO = :SITUACAO, CHAVE_ACESSO = :CHAVE, NUMERO_DOCUMENTO = :NUMERO, "
                                     "SERIE_NFE = :SERIE, DATA_AUTORIZACAO = COALESCE(DATA_AUTORIZACAO, :AUTORIZACAO) "
                                     "WHERE ID_CUPOM = :P_ID_CUPOM AND COALESCE(SITUACAO, ' ') <> :SITUACAO"),
                      p);
    } catch (const core::Error &e) {
        throw core::Exception(QStringLiteral("Falha ao atualizar o cupom! ") + e.message());
    }
}

// --- the requests

edoc::TRetornoManager TSAT::enviarCFESat(bool vExisteCST900, em::TNFCe &rCFe, const QString &formaImpressao, const QString &nomeImpressora)
{
    (void)vExisteCST900;
    // Each step depends on the one before: build, post, keep the text, examine the answer,
    // consult, print. Any failure leaves through the catch with one common heading, including one
    // that comes after the SAT has accepted the coupon.
    try {
        GerarTX2Sat(rCFe, formaImpressao, nomeImpressora);
        // The lines are joined with CR and LF before encoding, so each break travels as "%0D%0A"
        // inside the single body.
        const QString tx2 = rCFe.NFCe.join(QStringLiteral("\r\n"));
        const QString resposta = m_cliente.postCorpo(QStringLiteral("nfce/envia"), TF_SAT::CodificaTexto(tx2));
        // The text sent is kept before its answer is examined.
        GravarTX2Cupom(tx2);
        VerificarExcecaoSAT(resposta);
        // Tested before the answer is read, because verificaDelimitador would report an empty
        // answer as a wrong delimiter.
        if (resposta.isEmpty())
            throw core::Exception(QString::fromUtf8("Problema ao Enviar CFe ao SAT: O retorno não foi preenchido pelo SAT"));
        if (LerRetornoEnvioSAT(resposta) != QLatin1String("06000"))
            throw core::Exception(QStringLiteral("Problema ao Enviar CFe ao SAT: ") + resposta);
        // The sending answer does not update the coupon. This consultation does, and it supplies
        // the key that the printing needs.
        const edoc::TRetornoManager r = ConsultarCFeSAT();
        ImprimirCFE(r.chaveAcesso);
        return r;
    } catch (const std::exception &e) {
        throw core::Exception(QString::fromUtf8("Ocorreu um erro ao enviar o CF-e ao SAT. Segue abaixo o erro retornado.\r") + QString::fromUtf8(e.what()));
    }
}

edoc::TRetornoManager TSAT::ConsultarCFeSAT(const edoc::TRetornoManager &inicial)
{
    // Starts from the caller's record, so with a status other than the two handled below the
    // situation and return code given in `inicial` are kept and passed on to the update.
    edoc::TRetornoManager r = inicial;
    const QString resposta = m_cliente.get(QStringLiteral("nfce/consultaoffline?consulta=sat&filtro=idintegracao=") + FIdCupom);
    if (resposta.isEmpty())
        throw core::Exception(QString::fromUtf8("Problema ao Consultar CFe no SAT: O retorno não foi preenchido pelo SAT"));
    // Has its own exception type, so a caller can tell a coupon that the SAT does not have from a
    // failed consultation. It comes before the reading, which would demand a delimiter.
    if (resposta.contains(QLatin1String("Nenhum registro foi encontrado"), Qt::CaseInsensitive))
        throw TRegistroNaoEncontrado(QString::fromUtf8("O Cupom Consultado não foi encontrado no SAT."));
    VerificarExcecaoSAT(resposta);
    LerRetornoConsultaSAT(resposta);
    r.numero_documento = FNumeroCupomConsulta;
    r.chaveAcesso = FChave;
    // Only these two statuses set a situation: "06000" gives "A" with code "100", "07000" gives
    // "C" with code "101".
    if (FStat == QLatin1String("06000")) {
        r.situacao = QStringLiteral("A");
        r.codigoRetorno = QStringLiteral("100");
        r.descricaoRetorno = QStringLiteral("Autorizado o uso da CFe pelo SAT.");
    } else if (FStat == QLatin1String("07000")) {
        r.situacao = QStringLiteral("C");
        r.codigoRetorno = QStringLiteral("101");
        r.descricaoRetorno = QStringLiteral("Cancelamento Homologado pelo SAT.");
    }
    AtualizarCupom(r.situacao);
    return r;
}

// A refusal is returned, not raised: the caller must look at `situacao`, which is "C" only on
// success. The coupon's row is not touched here.
edoc::TRetornoManager TSAT::CancelarCFESAT(const QString &Chave_Acesso, const QString &justificativa)
{
    (void)justificativa; // the SAT takes no justification
    edoc::TRetornoManager r;
    // The whole pair is encoded, so its "=" is sent as "%3D", as in the body of enviarCFESat.
    const QString resposta = m_cliente.postCorpo(QStringLiteral("nfce/cancela"), TF_SAT::CodificaTexto(QStringLiteral("chavenota=") + Chave_Acesso));
    VerificarExcecaoSAT(resposta);
    // The reading also sets FStat and FDescricao, which both branches report. FDescricao begins
    // with the delimiter, as restoDesde keeps it.
    if (LerRetornoCancelamentoSAT(resposta) == QLatin1String("07000")) {
        r.situacao = QStringLiteral("C");
        r.descricaoRetorno = FDescricao;
    } else {
        r.situacao.clear();
        r.descricaoRetorno = QStringLiteral("\r Problema ao Cancelar CFe pelo SAT. \r") + FStat + QStringLiteral(": ") + FDescricao;
    }
    return r;
}

// Has two ways: with the form "E" the service prints by itself, and with any other form the PDF is
// fetched and printed from here. Both return the service's raw answer.
QString TSAT::ImprimirCFE(const QString &chaveAcesso)
{
    try {
        const QString inicio = QStringLiteral("nfce/imprime?ChaveNota=") + chaveAcesso;
        if (FFormaImpressao == QLatin1String("E")) {
            // The name is encoded because it goes into the query string, where a space or "&"
            // would break the address. Without a name the parameter is left out.
            const QString impressora =
                FNomeImpressora.isEmpty() ? QString() : QStringLiteral("&Impressora=") + QString::fromLatin1(TF_SAT::CodificaTexto(FNomeImpressora));
            return m_cliente.get(inicio + QStringLiteral("&Url=0&ModoImpressao=impressora") + impressora + QStringLiteral("&quantidade=1"));
        }
        // With Url=1 the answer is used as the location of the PDF, trimmed and then downloaded.
        // The file is named after the access key in the temporary folder.
        const QString resposta = m_cliente.get(inicio + QStringLiteral("&Url=1&ModoImpressao=PDF"));
        const QString arquivo = pasta + chaveAcesso + QStringLiteral(".pdf");
        // Removes the PDF of an earlier print of the same key, so an old copy cannot be taken for
        // the new one.
        QFile::remove(arquivo);
        fiscal::gravaPdfDocumento(m_cliente.baixa(resposta.trimmed()), arquivo);
        // A handler set by the owner receives the file's path and replaces the default printing,
        // which reads the file back and passes its bytes on.
        if (imprimir) {
            imprimir(arquivo);
        } else {
            QFile f(arquivo);
            if (f.open(QIODevice::ReadOnly))
                fiscal::imprimePdfDocumento(f.readAll(), QString(), QFileInfo(arquivo).fileName());
        }
        return resposta;
    } catch (const std::exception &e) {
        throw core::Exception(QString::fromUtf8(e.what()));
    }
}

} // namespace korva::fiscal_services
