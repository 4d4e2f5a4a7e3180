// The pieces the NF-e text's files share: value helpers, the group writer, the document's statements and the
// grouping of the item parts' rows.
#include "edoc_manager/core/Tx2NFeInterno.h"

#include "globals/U_Strings.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace korva::edoc_manager::tx2nfe {

QString decimais(double v, int casas)
{
    // Values are read from texts of at most four decimals: rounding the difference to `casas` is exact.
    QString s = QString::number(v, 'f', casas);
    if (s.startsWith(QLatin1Char('-')) && s.count(QLatin1Char('0')) == s.size() - 2)
        s.remove(0, 1); // "-0.00"
    return s;
}

double numero(const QString &texto)
{
    static constexpr double kPotencias[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const QChar *c = texto.constData();
    const qsizetype n = texto.size();
    qsizetype k = 0;
    const bool negativo = n > 0 && c[0] == QLatin1Char('-');
    if (negativo)
        ++k;
    std::int64_t digitos = 0;
    int contados = 0, decimais = -1;
    for (; k < n; ++k) {
        const char16_t u = c[k].unicode();
        if (u >= u'0' && u <= u'9') {
            if (++contados > 15)
                return texto.toDouble();
            digitos = digitos * 10 + (u - u'0');
            if (decimais >= 0)
                ++decimais;
        } else if (u == u'.' && decimais < 0) {
            decimais = 0;
        } else {
            return texto.toDouble();
        }
    }
    // At least one digit before the point and one after it, when there is a point.
    if (contados == 0 || decimais == 0 || contados == decimais)
        return texto.toDouble();
    const double v = double(digitos) / kPotencias[decimais < 0 ? 0 : decimais];
    return negativo ? -v : v;
}

QString juntar(const QString &a, const QString &b)
{
    QString s(a.size() + b.size(), Qt::Uninitialized);
    QChar *d = s.data();
    std::copy_n(a.constData(), a.size(), d);
    std::copy_n(b.constData(), b.size(), d + a.size());
    return s;
}

QString juntarLinhas(const QStringList &linhas)
{
    qsizetype tamanho = linhas.isEmpty() ? 0 : linhas.size() - 1;
    for (const QString &l : linhas)
        tamanho += l.size();
    QString s(tamanho, Qt::Uninitialized);
    QChar *d = s.data();
    for (qsizetype k = 0; k < linhas.size(); ++k) {
        if (k > 0)
            *d++ = QLatin1Char('\n');
        d = std::copy_n(linhas.at(k).constData(), linhas.at(k).size(), d);
    }
    return s;
}

void parte(QStringList &tx2, const char *nome, const LinhaConsulta &campos)
{
    tx2 << Tx2::IncluirParte(QString::fromLatin1(nome));
    escreverCamposTx2(tx2, campos);
    tx2 << Tx2::SalvarParte(QString::fromLatin1(nome));
}

const char *const kSql[] = {
    // the document row with the company's layout, environment, hash switch, person type, regime and sales parameter,
    // the emission form the console recorded on the invoice for this send, the invoice's model code, its order category's intermediary (CNPJ and profile) and whether the box
    // invoicing is installed, read with it rather than each by a statement of its own
    "SELECT V.*, P.VERSAO_XML, P.IDENTIFICACAO_AMBIENTE_NFE AS AMBIENTE_NFE, P.ENVIA_HASH_RESP_TECNICO, "
    "P.ID_CSRT_RESP_TECNICO, E.TIPO_PESSOA, E.REGIME_TRIBUTARIO, "
    "COALESCE(VP.NAO_ENVIAR_TRANSP_OP_INTERMUN, 0) AS NAO_ENVIAR_TRANSP_OP_INTERMUN, "
    "NF.FORMA_EMISSAO AS FORMA_EMISSAO_APLICADA, "
    "M.CODIGO AS CODIGO_MODELO_NOTA, CP.CNPJ_INTERMEDIADOR AS CNPJ_INTERMEDIADOR_CATEGORIA, "
    "CP.IDENTIFICACAO_PERFIL AS PERFIL_INTERMEDIADOR_CATEGORIA, "
    "(SELECT COUNT(*) FROM KORVA.PARAMETERS WHERE NAME = 'LOMWICK') AS PARAMETROS_LOMWICK "
    "FROM KORVA_NFE.VW_NFE2 V "
    "JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = V.CODIGO_EMPRESA "
    "JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = V.CODIGO_EMPRESA "
    "LEFT JOIN KORVA_VEN.PARAMETROS VP ON VP.CODIGO_EMPRESA = V.CODIGO_EMPRESA "
    "LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = V.ID_NOTA "
    "LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD "
    "LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NF.CATEGORIA "
    "WHERE V.ID_NOTA = :ID_NOTA AND V.VISUALIZAR = 1",
    // the items, in their order
    "SELECT * FROM KORVA_NFE.VW_ITEM_NFE2 WHERE ID_NOTA = :ID_NOTA ORDER BY NUMERO_ITEM",
    // the documents a return, complement or adjustment refers to
    "SELECT R.CHAVE_ACESSO, R.SITUACAO, COALESCE(M.CODIGO, '55') AS MODELO, R.SERIE, R.NUMERO_DOCUMENTO, R.ORIGEM, R.EMITENTE, "
    "X.CUF, X.AAMM, X.DOCUMENTO, X.TIPO_PESSOA, X.IE, X.ESPECIE "
    "FROM KORVA_NFE.NOTA_FISCAL_DEVOLUCAO D "
    "JOIN KORVA_NFE.NOTA_FISCAL R ON R.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_REFERENCIADA "
    "LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = R.ID_MODELO_DOCUMENTO_EFD "
    "LEFT JOIN KORVA_NFE.VW_DOCUMENTO_REFERENCIADO2 X ON X.ID_NOTA_FISCAL = R.ID_NOTA_FISCAL "
    "WHERE D.ID_NOTA_FISCAL = :ID_NOTA AND COALESCE(R.SITUACAO, 'D') NOT IN ('C', 'R') "
    "ORDER BY D.ID_NOTA_FISCAL_REFERENCIADA",
    // the other documents it refers to: the complemented entry, the indirect-export purchases, the entry's and the
    // exit's related invoices, the producer invoices and the indirect-export purchases of what a return gives back
    "SELECT FONTE, CHAVE_ACESSO, CHAVE_RECEBIDA, SITUACAO, SITUACAO_ENTRADA, MODELO, CUF, AAMM, DOCUMENTO, IE, SERIE, NUMERO "
    "FROM KORVA_NFE.VW_NFE_REFERENCIA2 WHERE ID_NOTA = :ID_NOTA ORDER BY FONTE, ORDEM",
    // the charge's invoice, from the first of its rows
    "SELECT NFAT, VORIG, VDESC, VLIQ FROM KORVA_NFE.VW_FATURA2 "
    "WHERE ID_NOTA_FISCAL = :ID_NOTA ORDER BY NDUP, DVENC",
    // its instalments above zero
    "SELECT DVENC, VDUP FROM KORVA_NFE.VW_FATURA2 "
    "WHERE ID_NOTA_FISCAL = :ID_NOTA AND CAST(VDUP AS NUMERIC) > 0 ORDER BY NDUP, DVENC, CAST(VDUP AS NUMERIC)",
    // the place of shipment
    "SELECT UF_SAIDA_PAIS, LOCAL_EXPORTA FROM KORVA_NFE.VW_COMERCIO_EXTERIOR2 WHERE ID_NOTA = :ID_NOTA",
    // the parties allowed to read the XML
    "SELECT CPF_CNPJ FROM KORVA_NFE.NOTA_FISCAL_AUTORIZA_XML WHERE ID_NOTA_FISCAL = :ID_NOTA",
    // the items' import declarations
    "SELECT D.* FROM KORVA_NFE.VW_ITEM_DI2 D JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = D.ID_ITEM_NOTA "
    "WHERE I.ID_NOTA = :ID_NOTA",
    // their additions
    "SELECT A.* FROM KORVA_NFE.VW_ITEM_DI_ADICAO2 A JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = A.ID_ITEM_NOTA "
    "WHERE I.ID_NOTA = :ID_NOTA ORDER BY A.ID_ITEM_NOTA, A.NUMERO_ADICAO",
    // the items' presumed credit
    "SELECT C.* FROM KORVA_NFE.ITEM_NOTA_CREDITO_PRESUMIDO C "
    "JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = C.ID_ITEM_NOTA WHERE I.ID_NOTA = :ID_NOTA",
    // the items' own export fields
    "SELECT X.* FROM KORVA_NFE.VW_ITEM_EXPORTACAO2 X JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = X.ID_ITEM_NOTA "
    "WHERE I.ID_NOTA = :ID_NOTA",
    // the entry invoices the items' goods came in by
    "SELECT X.* FROM KORVA_NFE.VW_ITEM_EXPORTACAO_INDIRETA2 X "
    "JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = X.ID_ITEM_NOTA WHERE I.ID_NOTA = :ID_NOTA "
    "ORDER BY X.ID_ITEM_NOTA, X.NUMERO_RE",
    // the origin of the items' fuel
    "SELECT I.ID_ITEM_NOTA, O.INDICADOR_IMPORTACAO, O.CODIGO_UF_ORIGEM, O.PERCENTUAL_ORIGEM "
    "FROM KORVA_NFE.VW_ITEM_NFE2 I JOIN KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL O "
    "ON O.CODIGO_PRODUTO = I.CODIGO_PRODUTO_VENDA WHERE I.ID_NOTA = :ID_NOTA "
    "ORDER BY I.ID_ITEM_NOTA, O.CODIGO_UF_ORIGEM",
    // the card transactions, latest first
    "SELECT BANDEIRA, CODIGO_AUTORIZACAO FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO "
    "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ORDER BY ID_HISTORICO_TRANSACAO_CARTAO DESC",
    // the taxpayer's observation
    "SELECT CAMPO, TEXTO FROM KORVA_NFE.VW_OBS_CONT2 WHERE ID_NOTA = :ID_NOTA",
    // which of the parts the items have: import declarations, presumed credit, export fields, fuel origins
    // (each a test that stops at the first row, and costs nothing for a part no item has)
    "SELECT CASE WHEN EXISTS (SELECT 1 FROM KORVA_NFE.VW_ITEM_DI2 D JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = D.ID_ITEM_NOTA "
    "WHERE I.ID_NOTA = :ID_NOTA) THEN 1 ELSE 0 END AS DI, "
    "CASE WHEN EXISTS (SELECT 1 FROM KORVA_NFE.ITEM_NOTA_CREDITO_PRESUMIDO C JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = C.ID_ITEM_NOTA "
    "WHERE I.ID_NOTA = :ID_NOTA) THEN 1 ELSE 0 END AS CREDITO, "
    "CASE WHEN EXISTS (SELECT 1 FROM KORVA_NFE.VW_ITEM_EXPORTACAO2 X JOIN KORVA_NFE.VW_ITEM_NFE2 I ON I.ID_ITEM_NOTA = X.ID_ITEM_NOTA "
    "WHERE I.ID_NOTA = :ID_NOTA) THEN 1 ELSE 0 END AS EXPORTACAO, "
    "CASE WHEN EXISTS (SELECT 1 FROM KORVA_NFE.VW_ITEM_NFE2 I JOIN KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL O ON O.CODIGO_PRODUTO = I.CODIGO_PRODUTO_VENDA "
    "WHERE I.ID_NOTA = :ID_NOTA) THEN 1 ELSE 0 END AS COMBUSTIVEL FROM DUAL"
};

std::span<const char *const> consultas()
{
    return kSql;
}

QString sql(Sql s)
{
    return QString::fromUtf8(kSql[int(s)]);
}

db::Params porNota(int idNota)
{
    db::Params p;
    p.set(QStringLiteral("ID_NOTA"), idNota, db::ParamType::Integer);
    return p;
}

PorItem agruparPorItem(const Tabela &t)
{
    PorItem out;
    for (int k = 0; k < t.linhas(); ++k)
        out[t.valor(k, QStringLiteral("ID_ITEM_NOTA")).toLongLong()].push_back(k);
    return out;
}

const std::vector<int> &linhasDoItem(const PorItem &p, qlonglong item)
{
    static const std::vector<int> nenhuma;
    const auto it = p.find(item);
    return it == p.end() ? nenhuma : it->second;
}

// A date of the layout (AAAA-MM-DD), whatever type the backend gives the column.
QVariant dataIso(const QVariant &v)
{
    if (v.isNull())
        return QVariant();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString t = v.toString().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t.left(10));
}

// The series of a referenced document without key: its number ("0" when it is not numeric).
QString serieReferencia(const QString &serie)
{
    const QString s = serie.trimmed();
    if (s.isEmpty() || globals::SomenteNumeros(s) != s)
        return QStringLiteral("0");
    return QString::number(s.toInt());
}

QString lpad14(const QString &cnpj)
{
    return cnpj.rightJustified(14, QLatin1Char('0'));
}
} // namespace korva::edoc_manager::tx2nfe
