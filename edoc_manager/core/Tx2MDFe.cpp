/*
 * Turns one MDF-e stored in the database into its TX2 text, a list of lines made of blocks with an
 * opening line, fields and a closing line. montarTx2MDFe drives the work: it reads the manifest's
 * row, checks the access key, writes the header section and then calls the escrever... functions,
 * which append their blocks to the same mdfe.MDFe list, so the order of the calls is the order of
 * the text. Small helpers first bring the column values into the layout's form and use a null
 * QVariant for "no value". The finished list is joined and stored with the manifest as the last
 * step.
 */
#include "edoc_manager/core/Tx2MDFe.h"

#include "edoc_manager/core/ConsultasEdoc.h"
#include "globals/ErroRotina.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/SpdComponents.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>

#include <algorithm>

namespace korva::edoc_manager {

namespace {

using LinhaMDFe = LinhaConsulta;

// Named parameters for the queries here that filter on the manifest alone; the name must match the
// :ID_MDFE placeholder in their SQL.
db::Params porMdfe(int idMdfe)
{
    return db::Params{{QStringLiteral("ID_MDFE"), idMdfe}};
}

// The row's value by column name (case as the backend gives it).
class Leitor
{
public:
    // Keeps a reference to the result set and copies no row, so the ResultSet has to outlive the
    // reader. The callers hold both as locals of the same function or loop.
    Leitor(const db::ResultSet &r, int linha) : m_r(r), m_linha(linha) {}
    QVariant operator()(const char *coluna) const { return m_r.value(m_linha, QString::fromLatin1(coluna)); }

private:
    // Borrowed, not owned.
    const db::ResultSet &m_r;
    int m_linha;
};

// An empty text is no value, as the ERP's database reads it.
QVariant textoMDFe(const QVariant &v)
{
    // Tested before the conversion so that a database null stays null; a text of blanks only gets
    // the same result further down, after trimming.
    if (v.isNull())
        return {};
    const QString t = TextoCampoTx2(v).trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Rounds to the nearest whole number and gives it back as text: "7.0" becomes "7" and "12.5"
// becomes "13". Leading zeros are lost on the way, so codes that need them go through zeros or
// textoZeros. A text that is not a number is returned trimmed but otherwise unchanged.
QVariant inteiro(const QVariant &v)
{
    const QVariant t = textoMDFe(v);
    if (t.isNull())
        return {};
    bool ok = false;
    // The value passes through a double, which is exact for whole numbers up to 2^53; longer digit
    // strings such as access keys must use textoMDFe instead.
    const qint64 n = qRound64(t.toString().toDouble(&ok));
    return ok ? QVariant(QString::number(n)) : t;
}

// The code left-padded with zeros to `n`.
QVariant zeros(const QVariant &v, int n)
{
    // Going through inteiro first drops decimals and old zeros before the padding: "3.0" with n =
    // 2 gives "03". A value longer than n is not cut, so "123" with n = 2 stays "123".
    const QVariant t = inteiro(v);
    return t.isNull() ? QVariant() : QVariant(t.toString().rightJustified(n, QLatin1Char('0')));
}

// Pads the text as it stands, without reading it as a number: letters and existing zeros survive,
// and long codes lose no digits. "0012345" with n = 8 gives "00012345"; a text already longer than
// n is kept whole.
QVariant textoZeros(const QVariant &v, int n)
{
    const QVariant t = textoMDFe(v);
    return t.isNull() ? QVariant() : QVariant(t.toString().rightJustified(n, QLatin1Char('0')));
}

// Keeps the digits and drops punctuation, blanks and letters, so "12.345-678" becomes "12345678".
// A text without a single digit counts as no value.
QVariant digitos(const QVariant &v)
{
    const QVariant t = textoMDFe(v);
    if (t.isNull())
        return {};
    QString d;
    for (const QChar ch : t.toString())
        if (ch.isDigit())
            d.append(ch);
    return d.isEmpty() ? QVariant() : QVariant(d);
}

// Two decimals with a point, whatever the locale: "1234.5" gives "1234.50". A missing value stays
// null here; use valor2OuZero where the field needs an amount in any case.
QVariant valor2MDFe(const QVariant &v)
{
    const QVariant t = textoMDFe(v);
    return t.isNull() ? QVariant() : QVariant(QString::number(t.toString().toDouble(), 'f', 2));
}

// Differs from valor2MDFe in the missing value alone, which becomes "0.00" instead of null.
QVariant valor2OuZero(const QVariant &v)
{
    const QVariant t = valor2MDFe(v);
    return t.isNull() ? QVariant(QStringLiteral("0.00")) : t;
}

// The test comes after the rounding, so 0, "0.00" and 0.4 all end as null, while 0.5 rounds to "1"
// and is kept. Used for the document totals of the header.
QVariant nuloQuandoZero(const QVariant &v)
{
    const QVariant t = inteiro(v);
    return (t.isNull() || t.toString() == QLatin1String("0")) ? QVariant() : t;
}

// Accepts both a date value and a text, since a column may arrive as either; the result is
// yyyy-MM-dd without the time.
QVariant data(const QVariant &v)
{
    if (v.isNull())
        return {};
    // The first ten characters of an ISO text are its date part, so a time behind them does not
    // get in the way of the parsing.
    const QDate d = v.typeId() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate) : v.toDate();
    // A value that is no valid date is passed on as its trimmed text rather than dropped.
    return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : textoMDFe(v);
}

// Trims before cutting, so leading blanks do not use up the n characters.
QVariant esquerda(const QVariant &v, int n)
{
    const QVariant t = textoMDFe(v);
    return t.isNull() ? QVariant() : QVariant(t.toString().left(n));
}

// Selects a value but does not guard it: both arguments are evaluated before the call, even when
// the condition is false. The expression passed as `v` must therefore be harmless to compute in
// both cases.
QVariant quando(bool condicao, const QVariant &v)
{
    return condicao ? v : QVariant();
}

// For flags and codes that are compared in C++: null and text that is not a number both give 0, so
// an unset flag behaves like a switched-off one. Where null and 0 must be told apart, the caller
// has to test for null itself, as escreverSeguroMDFe does.
int numeroMDFe(const QVariant &v)
{
    return v.isNull() ? 0 : qRound(v.toString().toDouble());
}


// The emission as the database keeps it (the server's wall time) with the zone the caller gives, or, without one,
// with the server's own offset.
QVariant dataHoraEmissao(const QVariant &v, const QString &fuso)
{
    // A missing emission gives null, and so does one that neither of the two conversions below can
    // read.
    if (v.isNull())
        return {};
    // A native date-time converts directly. Failing that, the first 19 characters are read as
    // "yyyy-MM-dd HH:mm:ss", with the blank replaced by the "T" of the ISO form, which also cuts
    // off fractions of a second.
    QDateTime dt = v.toDateTime();
    if (!dt.isValid())
        dt = QDateTime::fromString(v.toString().left(19).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
    if (!dt.isValid())
        return {};
    // The caller's zone is appended as text and the clock time is not shifted: 10:00:00 with
    // "-03:00" becomes T10:00:00-03:00. The zone must therefore be the one the stored time is
    // already in.
    if (fuso.isEmpty())
        return fiscal::TspdComponent::DataHoraDoServidor(dt);
    return QVariant(dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + fuso);
}

// A block per row: the opening line, the fields, the closing line.
void blocoMDFe(QStringList &lista, const QString &abre, const LinhaMDFe &linha, const QString &fecha)
{
    // Suited to blocks that hold fields alone. Blocks with other blocks inside, such as the
    // unloading towns and the insurances, write their opening and closing lines by hand.
    lista.append(abre);
    escreverCamposTx2(lista, linha);
    lista.append(fecha);
}

// The fields of one owner of a vehicle (the traction vehicle's or a trailer's), only when someone other than
// the issuer owns it.
void proprietario(LinhaMDFe &l, const Leitor &v, const QString &prefixo, const char *cpf, const char *cnpj, const char *rntrc, const char *nome,
                  const char *ie, const char *uf, const char *tpProp)
{
    // Joins prefix and suffix to the column name, so "VEICULO1_" and "PROPRIETARIO_UF" read
    // VEICULO1_PROPRIETARIO_UF. The temporary byte array lives until the end of the return
    // expression, long enough for the reader to copy the name.
    auto col = [&](const char *sufixo) { return v((prefixo + QLatin1String(sufixo)).toLatin1().constData()); };
    // With the flag at 0 or null the line is left as it was, without even null entries for the
    // owner.
    if (numeroMDFe(col("OUTRO_PROPRIETARIO")) == 0)
        return;
    // Decides which of the two document fields below carries the number: "F" the CPF, "J" the
    // CNPJ. Any other type leaves both null. Trimming and upper-casing let " f " count as "F".
    const QString tipo = col("PROPRIETARIO_TIPO").toString().trimmed().toUpper();
    l.append({QString::fromLatin1(cpf), quando(tipo == QLatin1String("F"), textoMDFe(col("PROPRIETARIO_CPF_CNPJ")))});
    l.append({QString::fromLatin1(cnpj), quando(tipo == QLatin1String("J"), textoMDFe(col("PROPRIETARIO_CPF_CNPJ")))});
    // Padded as text, because passing it through a number would lose letters and could alter a
    // long code.
    l.append({QString::fromLatin1(rntrc), textoZeros(col("PROPRIETARIO_RNTRC"), 8)});
    l.append({QString::fromLatin1(nome), textoMDFe(col("PROPRIETARIO_NOME"))});
    l.append({QString::fromLatin1(ie), textoMDFe(col("PROPRIETARIO_IE"))});
    l.append({QString::fromLatin1(uf), textoMDFe(col("PROPRIETARIO_UF"))});
    // Fixed value, reached only when the owner is someone other than the issuer.
    l.append({QString::fromLatin1(tpProp), QStringLiteral("2")});
}

// Takes the line by value, so callers can pass a braced list and a caller's own line stays
// unchanged. The key goes in as the last entry, named CHAVE. It is the row's id where the block
// stands for one table row, and 0, a town code or a slot number where it does not.
LinhaMDFe comChave(LinhaMDFe l, const QVariant &chave)
{
    l.append({QStringLiteral("CHAVE"), chave});
    return l;
}

} // namespace

// The zone comes from the fiscal component and not from the connection, so no query runs here.
QString fusoDaSessao(db::Connection &)
{
    return fiscal::TspdComponent::FusoDoServidor;
}

// Works out, for this manifest and environment, which technical notes are in force. montarTx2MDFe
// calls it once and hands the result to the writers, so that all blocks of a text follow the same
// answer.
NotasTecnicasMDFe notasTecnicasMDFe(db::Connection &c, double idMdfe, const QString &ambiente)
{
    NotasTecnicasMDFe n;
    n.nt2021001 = notaTecnica2021001VigenteMDFe(c, idMdfe, ambiente);
    n.nt2021002 = notaTecnicaVigenteMDFe(c, QStringLiteral("2021.002"), 1.02, idMdfe, ambiente);
    n.nt2022001 = notaTecnicaVigenteMDFe(c, QStringLiteral("2022.001"), 1.00, idMdfe, ambiente);
    return n;
}

// Draws a new number from the sequence with each call. montarTx2MDFe does not call it: the number
// is an argument there, so the caller draws it beforehand and knows which batch the text belongs
// to.
qint64 gerarNumeroLoteMDFe(db::Connection &c)
{
    return c.nextSequenceValue(QStringLiteral("KORVA_FIS.SQ_MDFE_NUMERO_LOTE"));
}

// Adds 0.0001 before formatting with four decimals, so a weight of 0 is written as "0.0001" and
// not as "0.0000". The addition applies to other weights as well: 1500.5 gives "1500.5001".
QString pesoBrutoTx2MDFe(double peso)
{
    return QString::number(peso + 0.0001, 'f', 4);
}

// Works in a fixed order: clear the list, read and check the manifest, write the header, append
// the blocks, store the text. If the key is missing or a query throws, the exception leaves the
// function before the store, so a half-built text does not replace the stored one.
void montarTx2MDFe(db::Connection &c, TMDFe &mdfe, qint64 numeroLote, const ContextoTx2MDFe &contexto)
{
    // Clearing first lets the same structure be built again without doubling its lines.
    mdfe.MDFe = QStringList();
    // Both joins are LEFT joins so that a manifest without a fiscal classification or without a
    // parameter row for its company still yields its row; the joined columns are then null. Row 0
    // is the one used.
    const db::ResultSet r = c.query(QStringLiteral("SELECT V.*, CF.CODIGO_NCM AS NCM_CLASSIFICACAO, P.CNPJ_RESP_TECNICO, P.NOME_RESP_TECNICO, "
                                                   "P.EMAIL_RESP_TECNICO, P.FONE_RESP_TECNICO, P.ENVIA_HASH_RESP_TECNICO, P.ID_CSRT_RESP_TECNICO "
                                                   "FROM KORVA_FIS.V_MDFE V "
                                                   "LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = V.ID_CLASSIFICACAO_FISCAL "
                                                   "LEFT JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = V.CODIGO_EMPRESA "
                                                   "WHERE V.ID_MDFE = :ID_MDFE"),
                                    porMdfe(mdfe.id_mdfe));
    // An unknown manifest and a manifest with a null or blank key both end as an empty text here
    // and raise the same error.
    const QString chave = r.isEmpty() ? QString() : r.value(0, QStringLiteral("CHAVE_ACESSO")).toString().trimmed();
    if (chave.isEmpty())
        throw globals::ErroRotina(QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
    // Set after the check, so on failure the caller's previous key is left untouched.
    mdfe.chave_acesso = chave;
    const Leitor v(r, 0);
    // A null flag, which is also what a missing parameter row gives, counts as off. The same flag
    // later controls idCSRT_183 and hashCSRT_184, so the id and the hash carry values together or
    // not at all.
    const bool comHash = numeroMDFe(v("ENVIA_HASH_RESP_TECNICO")) == 1;
    // Computed from this manifest's access key, and therefore after the key has been checked.
    const QString hash = HashCSRTDocumento(comHash ? 1 : 0, chave, contexto.codigoCsrt);
    const QString fuso = contexto.fusoHorario;
    // Normalised for the comparisons of tpTransp_20 below: ETC gives 1, TAC gives 2, CTC gives 3,
    // and anything else, an empty type included, gives no value.
    const QString transportador = v("TIPO_TRANSPORTADOR").toString().trimmed().toUpper();
    // The default applies to a null model; a model that is present is used as stored.
    const QVariant modelo = v("MODELO_CODIGO_DOCUMENTO").isNull() ? QVariant(QStringLiteral("58")) : v("MODELO_CODIGO_DOCUMENTO");

    // The entries stand in the order in which they are handed to escreverCamposTx2, and the names
    // are the layout's own, number suffix included. Postal codes and the NCM are reduced to
    // digits, while CNPJ, IE and phone go as the view gives them, so their form depends on the
    // view. cMDF_11 is the manifest's id padded to eight places: 1234 gives "00001234". qCarga_75
    // always has a value, because a missing total reads as 0 and comes out as "0.0001".
    const LinhaMDFe cabecalho{
        {QStringLiteral("versao_2"), QStringLiteral("3.00")},
        {QStringLiteral("id_3"), QString(QStringLiteral("MDFe") + chave)},
        {QStringLiteral("cUF_5"), zeros(v("EMITENTE_UF_CODIGO_IBGE"), 2)},
        {QStringLiteral("tpAmb_6"), inteiro(v("TIPO_AMBIENTE"))},
        {QStringLiteral("tpEmit_7"), inteiro(v("TIPO_EMITENTE"))},
        {QStringLiteral("tpTransp_20"), transportador == QLatin1String("ETC")   ? QVariant(QStringLiteral("1"))
                                        : transportador == QLatin1String("TAC") ? QVariant(QStringLiteral("2"))
                                        : transportador == QLatin1String("CTC") ? QVariant(QStringLiteral("3"))
                                                                                : QVariant()},
        {QStringLiteral("mod_8"), zeros(modelo, 2)},
        {QStringLiteral("serie_9"), inteiro(v("SERIE"))},
        {QStringLiteral("nMDF_10"), inteiro(v("NUMERO_MDFE"))},
        {QStringLiteral("cMDF_11"), zeros(v("ID_MDFE"), 8)},
        {QStringLiteral("cDV_12"), inteiro(v("DIGITO_CHAVE"))},
        {QStringLiteral("modal_13"), inteiro(v("MODAL"))},
        {QStringLiteral("dhEmi_14"), dataHoraEmissao(v("DATA_HORA_EMISSAO"), fuso)},
        {QStringLiteral("tpEmis_15"), inteiro(v("FORMA_EMISSAO"))},
        {QStringLiteral("procEmi_16"), inteiro(v("PROCESSO_EMISSAO"))},
        {QStringLiteral("verProc_17"), textoMDFe(v("VERSAO_PROCESSO"))},
        {QStringLiteral("UFIni_18"), textoMDFe(v("UF_INICIO"))},
        {QStringLiteral("UFFim_19"), textoMDFe(v("UF_FIM"))},
        {QStringLiteral("CNPJ_26"), textoMDFe(v("EMITENTE_CNPJ"))},
        {QStringLiteral("IE_27"), textoMDFe(v("EMITENTE_IE"))},
        {QStringLiteral("xNome_28"), textoMDFe(v("EMITENTE_NOME"))},
        {QStringLiteral("xFant_29"), textoMDFe(v("EMITENTE_FANTASIA"))},
        {QStringLiteral("xLgr_31"), textoMDFe(v("EMITENTE_LOGRADOURO"))},
        {QStringLiteral("nro_32"), textoMDFe(v("EMITENTE_NUMERO"))},
        {QStringLiteral("xCpl_33"), textoMDFe(v("EMITENTE_COMPLEMENTO"))},
        {QStringLiteral("xBairro_34"), textoMDFe(v("EMITENTE_BAIRRO"))},
        {QStringLiteral("cMun_35"), zeros(v("EMITENTE_MUNICIPIO_CODIGO"), 7)},
        {QStringLiteral("xMun_36"), textoMDFe(v("EMITENTE_MUNICIPIO"))},
        {QStringLiteral("CEP_37"), digitos(v("EMITENTE_CEP"))},
        {QStringLiteral("UF_38"), textoMDFe(v("EMITENTE_UF"))},
        {QStringLiteral("fone_39"), textoMDFe(v("EMITENTE_FONE"))},
        {QStringLiteral("email_40"), textoMDFe(v("EMITENTE_EMAIL"))},
        {QStringLiteral("versaoModal_42"), textoMDFe(v("VERSAO_PROCESSO"))},
        {QStringLiteral("qCTe_69"), nuloQuandoZero(v("TOTAL_QUANTIDADE_CTE"))},
        {QStringLiteral("qCT_70"), nuloQuandoZero(v("TOTAL_QUANTIDADE_CT"))},
        {QStringLiteral("qNFe_71"), nuloQuandoZero(v("TOTAL_QUANTIDADE_NFE"))},
        {QStringLiteral("qNF_72"), nuloQuandoZero(v("TOTAL_QUANTIDADE_NF"))},
        {QStringLiteral("vCarga_73"), valor2MDFe(v("TOTAL_VALOR_MERCADORIA_TRANSP"))},
        {QStringLiteral("cUnid_74"), textoMDFe(v("CODIGO_UNIDADE_PESO"))},
        {QStringLiteral("qCarga_75"), pesoBrutoTx2MDFe(textoMDFe(v("TOTAL_PESO_BRUTO")).toString().toDouble())},
        {QStringLiteral("infAdFisco_79"), textoMDFe(v("INFORMACOES_FISCO"))},
        {QStringLiteral("infCpl_80"), textoMDFe(v("INFORMACOES_COMPLEMENTARES"))},
        {QStringLiteral("tpCarga_200"), zeros(v("TIPO_CARGA"), 2)},
        {QStringLiteral("xProd_201"), textoMDFe(v("PRODUTO_PREDOMINANTE"))},
        {QStringLiteral("cEAN_202"), textoMDFe(v("CODIGO_EAN"))},
        {QStringLiteral("NCM_203"), digitos(v("NCM_CLASSIFICACAO"))},
        {QStringLiteral("CEP_204"), digitos(v("CEP_CARREGAMENTO"))},
        {QStringLiteral("CEP_207"), digitos(v("CEP_DESCARREGAMENTO"))},
        {QStringLiteral("CNPJ_179"), textoMDFe(v("CNPJ_RESP_TECNICO"))},
        {QStringLiteral("XCONTATO_180"), textoMDFe(v("NOME_RESP_TECNICO"))},
        {QStringLiteral("EMAIL_181"), textoMDFe(v("EMAIL_RESP_TECNICO"))},
        {QStringLiteral("FONE_182"), textoMDFe(v("FONE_RESP_TECNICO"))},
        {QStringLiteral("idCSRT_183"), quando(comHash, textoZeros(v("ID_CSRT_RESP_TECNICO"), 3))},
        {QStringLiteral("hashCSRT_184"), quando(comHash, hash)},
        {QStringLiteral("ID_MDFE"), v("ID_MDFE")},
    };

    // An alias of the list inside mdfe; the writers called below append to that same list through
    // mdfe.
    QStringList &l = mdfe.MDFe;
    // The section opened here holds the batch number, the version and all the header fields. It is
    // closed before the first detail block, so the blocks below follow it and are not nested in
    // it.
    l.append(QStringLiteral("incluirenviMDFe"));
    l.append(QStringLiteral("idLote=") + QString::number(numeroLote));
    l.append(QStringLiteral("versao=3.00"));
    escreverCamposTx2(l, cabecalho);
    l.append(QStringLiteral("salvarenviMDFe"));

    // Needed before the writers run, as those for road data, toll vouchers, contracting parties
    // and payments take it as an argument.
    const NotasTecnicasMDFe notas = notasTecnicasMDFe(c, mdfe.id_mdfe, contexto.ambiente);
    // From here on the sequence of calls fixes the sequence of the blocks; moving a call moves its
    // block in the text. Each writer runs its own query and, apart from the road data and
    // trailers, simply loops over the rows, so a manifest without such rows gets no block.
    escreverMunicipiosCarregamentoMDFe(c, mdfe);
    escreverPercursoMDFe(c, mdfe);
    escreverMunicipiosDescargaMDFe(c, mdfe);
    escreverLacresMDFe(c, mdfe);
    escreverRodoviarioMDFe(c, mdfe, notas);
    escreverCiotMDFe(c, mdfe);
    escreverCondutoresMDFe(c, mdfe);
    escreverReboquesMDFe(c, mdfe);
    escreverValePedagioMDFe(c, mdfe, notas);
    escreverContratanteMDFe(c, mdfe, notas);
    escreverSeguroMDFe(c, mdfe);
    escreverPagamentoMDFe(c, mdfe, notas);
    escreverComponentesPagamentoMDFe(c, mdfe);
    escreverPrazoMDFe(c, mdfe);

    // Must stay last, since it stores the list as it stands at that moment.
    gravarTx2MDFe(c, mdfe);
}

// Replaces the stored text of the manifest. A std::exception from the database ends here, so the
// caller is not told whether the text was stored; an id without a row updates nothing and raises
// no error either.
void setarTx2MDFe(db::Connection &c, int idMdfe, const QString &texto)
{
    try {
        db::Params p{{QStringLiteral("TX2"), texto}, {QStringLiteral("ID_MDFE"), idMdfe}};
        // The block commits by itself, so the text is kept whatever the caller does next. The
        // COMMIT covers the connection's whole open transaction, which means that changes the
        // caller has pending on `c` are committed along with it.
        c.execute(QStringLiteral("BEGIN \n UPDATE KORVA_FIS.MDFE \n    SET ARQUIVO_TX2 = :TX2 \n  WHERE ID_MDFE = :ID_MDFE; \n COMMIT;\nEND;"), p);
    } catch (const std::exception &) {
        // The text is still sent: keeping a copy of it is not worth failing the send.
    }
}

// Joins the lines with a line feed between them and none after the last. The list is only read, so
// the caller can go on using it.
void gravarTx2MDFe(db::Connection &c, const TMDFe &mdfe)
{
    setarTx2MDFe(c, mdfe.id_mdfe, mdfe.MDFe.join(QLatin1Char('\n')));
}

void escreverMunicipiosCarregamentoMDFe(db::Connection &c, TMDFe &mdfe)
{
    // Grouping by the code gives one block per town even when several loading places lie in the
    // same one; MIN picks a single name where the rows spell it differently. The ORDER BY keeps
    // the text the same from one build to the next.
    const db::ResultSet r = c.query(QStringLiteral("SELECT CODIGO_MUNICIPIO, MIN(NOME_MUNICIPIO) AS NOME_MUNICIPIO FROM KORVA_FIS.MDFE_LOCAL_CARREGAMENTO "
                                                   "WHERE ID_MDFE = :ID_MDFE GROUP BY CODIGO_MUNICIPIO ORDER BY CODIGO_MUNICIPIO"),
                                    porMdfe(mdfe.id_mdfe));
    for (int i = 0; i < r.rowCount(); ++i) {
        const Leitor v(r, i);
        // The code is padded to seven places and the name cut to 60 characters. The key is 0
        // because a grouped row has no single id to offer.
        blocoMDFe(mdfe.MDFe, QStringLiteral("incluirinfMunCarrega"),
              comChave({{QStringLiteral("cMunCarrega_21"), zeros(v("CODIGO_MUNICIPIO"), 7)},
                        {QStringLiteral("xMunCarrega_22"), esquerda(v("NOME_MUNICIPIO"), 60)}},
                       0),
              QStringLiteral("salvarinfMunCarrega"));
    }
}

void escreverPercursoMDFe(db::Connection &c, TMDFe &mdfe)
{
    // The order of the ids is taken as the order of the route, so the states must not be sorted by
    // name here. A state entered twice is written twice.
    const db::ResultSet r = c.query(QStringLiteral("SELECT UF, ID_MDFE_UF_PERCURSO FROM KORVA_FIS.MDFE_UF_PERCURSO WHERE ID_MDFE = :ID_MDFE "
                                                   "ORDER BY ID_MDFE_UF_PERCURSO"),
                                    porMdfe(mdfe.id_mdfe));
    for (int i = 0; i < r.rowCount(); ++i) {
        const Leitor v(r, i);
        blocoMDFe(mdfe.MDFe, QStringLiteral("incluirinfPercurso"), comChave({{QStringLiteral("UFPer_24"), textoMDFe(v("UF"))}}, v("ID_MDFE_UF_PERCURSO")),
              QStringLiteral("salvarinfPercurso"));
    }
}

// One pass over rows sorted by town: a block is opened when the town code changes and closed when
// the next one starts or the rows end. The ORDER BY is therefore part of the logic, as unsorted
// rows would open the same town several times. The key of the linked CT-e or invoice wins over the
// one typed on the document's row, and a contingency key is read only for invoices with
// FORMA_EMISSAO 5. The inner join leaves out documents whose unloading town is not found.
void escreverMunicipiosDescargaMDFe(db::Connection &c, TMDFe &mdfe)
{
    // Every document of the manifest with its town, read once; the towns in ascending code order and, in each,
    // the documents by kind (CT-e, paper transport document, NF-e, paper invoice) in the order of their rows.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT CI.CODIGO_MUNICIPIO_IBGE, CI.DESCRICAO AS NOME_CIDADE, CI.UF AS UF_CIDADE, D.MODELO_TIPO, "
                       "COALESCE(CT.CHAVE_ACESSO, D.CHAVE_ACESSO) AS CHAVE_CTE, COALESCE(NF.CHAVE_ACESSO, D.CHAVE_ACESSO) AS CHAVE_NFE, "
                       "CASE WHEN NF.FORMA_EMISSAO = 5 THEN CC.CHAVE_ACESSO_CONTINGENCIA END AS CHAVE_CONTINGENCIA, "
                       "D.NUMERO_DOCUMENTO, D.SERIE, D.DATA_EMISSAO, D.VALOR_CARGA, D.EMITENTE_CNPJ, D.EMITENTE_PIN_SUFRAMA, D.ID_MDFE_DOCUMENTO "
                       "FROM KORVA_FIS.MDFE_DOCUMENTO D "
                       "JOIN KORVA_FIN.CIDADE CI ON CI.ID_CIDADE = D.MUNICIPIO_DESCARREGAMENTO_ID "
                       "LEFT JOIN KORVA_FIS.CTE CT ON CT.ID_CTE = D.ID_CTE "
                       "LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL "
                       "LEFT JOIN KORVA_NFE.CHAVE_ACESSO_CONTINGENCIA CC ON CC.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL "
                       "WHERE D.ID_MDFE = :ID_MDFE ORDER BY CI.CODIGO_MUNICIPIO_IBGE, D.MODELO_TIPO, D.ID_MDFE_DOCUMENTO"),
        porMdfe(mdfe.id_mdfe));
    QStringList &l = mdfe.MDFe;
    // Code of the town whose block is open; null means that no block is open yet.
    QVariant cidadeAberta;
    for (int i = 0; i < r.rowCount(); ++i) {
        const Leitor v(r, i);
        const QVariant cidade = inteiro(v("CODIGO_MUNICIPIO_IBGE"));
        // For documents in towns 10, 10 and 20 this is true at the first and third rows: open 10,
        // two documents, close 10, open 20, one document, and the line after the loop closes 20.
        if (cidadeAberta.isNull() || cidade != cidadeAberta) {
            if (!cidadeAberta.isNull())
                l.append(QStringLiteral("salvarinfMunDescarga"));
            // A town without a code is remembered as a non-null value, because null would read as
            // "no block open" and its closing line would be left out.
            cidadeAberta = cidade.isNull() ? QVariant(QString()) : cidade;
            l.append(QStringLiteral("incluirinfMunDescarga"));
            // Written without blocoMDFe because the documents belong between these fields and the
            // closing line.
            escreverCamposTx2(l, comChave({{QStringLiteral("cMunDescarga_46"), cidade}, {QStringLiteral("xMunDescarga_47"), textoMDFe(v("NOME_CIDADE"))}},
                                          cidade));
        }
        const QVariant chave = v("ID_MDFE_DOCUMENTO");
        // The kind chooses the block and its fields. A missing kind reads as 0 and, like any
        // number outside 1 to 4, adds no document, although the block of its town has already been
        // opened.
        switch (numeroMDFe(v("MODELO_TIPO"))) {
        case 1:
            blocoMDFe(l, QStringLiteral("incluirinfCTe"), comChave({{QStringLiteral("chCTe_49"), textoMDFe(v("CHAVE_CTE"))}}, chave),
                  QStringLiteral("salvarinfCTe"));
            break;
        case 2:
            // A paper document has no access key, so it is identified by number, series, date and
            // value.
            blocoMDFe(l, QStringLiteral("incluirinfCT"),
                  comChave({{QStringLiteral("nCT_52"), inteiro(v("NUMERO_DOCUMENTO"))},
                            {QStringLiteral("serie_53"), textoMDFe(v("SERIE"))},
                            {QStringLiteral("dEmi_55"), data(v("DATA_EMISSAO"))},
                            {QStringLiteral("vCarga_56"), valor2MDFe(v("VALOR_CARGA"))}},
                           chave),
                  QStringLiteral("salvarinfCT"));
            break;
        case 3:
            // The second field is null unless the invoice was issued in contingency and has a key
            // stored for it.
            blocoMDFe(l, QStringLiteral("incluirinfNFe"),
                  comChave({{QStringLiteral("chNFe_58"), textoMDFe(v("CHAVE_NFE"))}, {QStringLiteral("SegCodBarra_59"), textoMDFe(v("CHAVE_CONTINGENCIA"))}},
                           chave),
                  QStringLiteral("salvarinfNFe"));
            break;
        case 4:
            blocoMDFe(l, QStringLiteral("incluirinfNF"),
                  comChave({{QStringLiteral("CNPJ_61"), textoMDFe(v("EMITENTE_CNPJ"))},
                            {QStringLiteral("UF_62"), textoMDFe(v("UF_CIDADE"))},
                            {QStringLiteral("nNF_63"), inteiro(v("NUMERO_DOCUMENTO"))},
                            {QStringLiteral("serie_64"), textoMDFe(v("SERIE"))},
                            {QStringLiteral("dEmi_65"), data(v("DATA_EMISSAO"))},
                            {QStringLiteral("vNF_66"), valor2MDFe(v("VALOR_CARGA"))},
                            {QStringLiteral("PIN_67"), textoMDFe(v("EMITENTE_PIN_SUFRAMA"))}},
                           chave),
                  QStringLiteral("salvarinfNF"));
            break;
        default:
            break;
        }
    }
    // Closes the last town. Without documents nothing was opened, and so nothing is closed.
    if (!cidadeAberta.isNull())
        l.append(QStringLiteral("salvarinfMunDescarga"));
}

void escreverLacresMDFe(db::Connection &c, TMDFe &mdfe)
{
    // The seals come out in the order of their ids, one block for each row.
    const db::ResultSet r = c.query(QStringLiteral("SELECT NUMERO_LACRE, ID_MDFE_LACRE FROM KORVA_FIS.MDFE_LACRE WHERE ID_MDFE = :ID_MDFE ORDER BY ID_MDFE_LACRE"),
                                    porMdfe(mdfe.id_mdfe));
    for (int i = 0; i < r.rowCount(); ++i) {
        const Leitor v(r, i);
        blocoMDFe(mdfe.MDFe, QStringLiteral("incluirlacres"), comChave({{QStringLiteral("nLacre_77"), textoMDFe(v("NUMERO_LACRE"))}}, v("ID_MDFE_LACRE")),
              QStringLiteral("salvarlacres"));
    }
}

void escreverRodoviarioMDFe(db::Connection &c, TMDFe &mdfe, const NotasTecnicasMDFe &notas)
{
    // The view is joined to the highest vehicle combination among the manifest's toll vouchers:
    // vouchers with 2 and 4 give 4, and a manifest without vouchers gives null. A subquery is used
    // so that several vouchers do not multiply the row.
    const db::ResultSet r = c.query(QStringLiteral("SELECT V.*, (SELECT MAX(P.COMBINACAO_VEICULAR) FROM KORVA_FIS.MDFE_VALE_PEDAGIO P "
                                                   "WHERE P.ID_MDFE = V.ID_MDFE) AS MAIOR_COMBINACAO FROM KORVA_FIS.V_MDFE V WHERE V.ID_MDFE = :ID_MDFE"),
                                    porMdfe(mdfe.id_mdfe));
    if (r.isEmpty())
        return;
    const Leitor v(r, 0);
    // Starts the line of the traction vehicle, whose columns carry the prefix VEICULO1_. The list
    // stays open because the owner's fields may or may not follow.
    LinhaMDFe l{
        {QStringLiteral("RNTRC_rodo_2"), textoZeros(v("RNTRC"), 8)},
        {QStringLiteral("cInt_rodo_5"), textoMDFe(v("VEICULO1_CODIGO"))},
        {QStringLiteral("placa_rodo_6"), textoMDFe(v("VEICULO1_PLACA"))},
        {QStringLiteral("tara_rodo_7"), inteiro(v("VEICULO1_TARA"))},
        {QStringLiteral("capKG_rodo_8"), inteiro(v("VEICULO1_CAPACIDADE_KG"))},
        {QStringLiteral("capM3_rodo_9"), inteiro(v("VEICULO1_CAPACIDADE_M3"))},
    };
    // Has to stand between the capacities and the wheel type to keep the field order. It adds
    // nothing when the issuer owns the vehicle.
    proprietario(l, v, QStringLiteral("VEICULO1_"), "CPF_rodo_28", "CNPJ_rodo_29", "RNTRC_rodo_11", "xNome_rodo_30", "IE_rodo_31", "UF_rodo_32",
                 "tpProp_33");
    l.append({QStringLiteral("tpRod_rodo_34"), zeros(v("VEICULO1_TIPO_RODADO"), 2)});
    l.append({QStringLiteral("tpCar_rodo_35"), zeros(v("VEICULO1_TIPO_CARROCERIA"), 2)});
    l.append({QStringLiteral("UF_rodo_36"), textoMDFe(v("VEICULO1_UF"))});
    // The entry is added in both cases, but its value is null unless nt2021001 is set.
    l.append({QStringLiteral("CATEGCOMBVEIC_RODO_213"), quando(notas.nt2021001, zeros(v("MAIOR_COMBINACAO"), 2))});
    blocoMDFe(mdfe.MDFe, QStringLiteral("incluirRodo"), comChave(l, v("ID_MDFE")), QStringLiteral("salvarRodo"));
}

void escreverCiotMDFe(db::Connection &c, TMDFe &mdfe)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT REGISTRO_CIOT, CNPJ_RESPONSAVEL_CIOT FROM KORVA_FIS.MDFE_CIOT WHERE ID_MDFE = :ID_MDFE "
                                                   "AND REGISTRO_CIOT IS NOT NULL AND CNPJ_RESPONSAVEL_CIOT IS NOT NULL ORDER BY ID_MDFE_CIOT"),
                                    porMdfe(mdfe.id_mdfe));
    for (int i = 0; i < r.rowCount(); ++i) {
        const Leitor v(r, i);
        // The query removes nulls; this also drops rows where one of the two columns holds only
        // blanks, which SQL lets through.
        if (textoMDFe(v("REGISTRO_CIOT")).isNull() || textoMDFe(v("CNPJ_RESPONSAVEL_CIOT")).isNull())
            continue;
        // The registration is padded to 12 places as text, so its own leading zeros are kept. The
        // query does not read the row's id, and the key is 0.
        blocoMDFe(mdfe.MDFe, QStringLiteral("INCLUIRINFCIOT"),
              comChave({{QStringLiteral("CIOT_rodo_3"), textoZeros(v("REGISTRO_CIOT"), 12)},
                        {QStringLiteral("CNPJ_rodo_161"), textoMDFe(v("CNPJ_RESPONSAVEL_CIOT"))}},
                       0),
              QStringLiteral("SALVARINFCIOT"));
    }
}

void escreverCondutoresMDFe(db::Connection &c, TMDFe &mdfe)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT NOME, CPF, ID_MDFE_MOTORISTA FROM KORVA_FIS.MDFE_MOTORISTA WHERE ID_MDFE = :ID_MDFE "
                                                   "ORDER BY ID_MDFE_MOTORISTA"),
                                    porMdfe(mdfe.id_mdfe));
    for (int i = 0; i < r.rowCount(); ++i) {
        const Leitor v(r, i);
        // The CPF is reduced to digits, so it may be stored with or without punctuation; the name
        // goes at its full length.
        blocoMDFe(mdfe.MDFe, QStringLiteral("incluircondutor"),
              comChave({{QStringLiteral("xNome_rodo_13"), textoMDFe(v("NOME"))}, {QStringLiteral("CPF_rodo_14"), digitos(v("CPF"))}},
                       v("ID_MDFE_MOTORISTA")),
              QStringLiteral("salvarcondutor"));
    }
}

void escreverReboquesMDFe(db::Connection &c, TMDFe &mdfe)
{
    // The trailers are not rows of a table but groups of columns in the manifest's view, with the
    // prefixes VEICULO2_ to VEICULO4_. One row therefore gives up to three blocks.
    const db::ResultSet r = c.query(QStringLiteral("SELECT * FROM KORVA_FIS.V_MDFE WHERE ID_MDFE = :ID_MDFE"), porMdfe(mdfe.id_mdfe));
    if (r.isEmpty())
        return;
    const Leitor v(r, 0);
    for (int n = 2; n <= 4; ++n) {
        const QString p = QStringLiteral("VEICULO%1_").arg(n);
        auto col = [&](const char *sufixo) { return v((p + QLatin1String(sufixo)).toLatin1().constData()); };
        // A slot without a code is skipped and the loop goes on, so gaps are allowed: with slot 2
        // empty and slot 3 filled, one block is written, with the key 3.
        if (textoMDFe(col("CODIGO")).isNull())
            continue;
        LinhaMDFe l{
            {QStringLiteral("cInt_rodo_16"), textoMDFe(col("CODIGO"))},
            {QStringLiteral("placa_rodo_17"), textoMDFe(col("PLACA"))},
            {QStringLiteral("tara_rodo_18"), inteiro(col("TARA"))},
            {QStringLiteral("capKG_rodo_19"), inteiro(col("CAPACIDADE_KG"))},
            {QStringLiteral("capM3_rodo_20"), inteiro(col("CAPACIDADE_M3"))},
        };
        // The same owner columns as for the traction vehicle, read with this slot's prefix and
        // written under the trailer's field names.
        proprietario(l, v, p, "CPF_rodo_37", "CNPJ_rodo_38", "RNTRC_rodo_22", "xNome_rodo_39", "IE_rodo_40", "UF_rodo_41", "tpProp_42");
        l.append({QStringLiteral("tpCar_rodo_43"), zeros(col("TIPO_CARROCERIA"), 2)});
        l.append({QStringLiteral("UF_rodo_44"), textoMDFe(col("UF"))});
        // The slot number serves as the key because all the trailers come from the same row and
        // share its id.
        blocoMDFe(mdfe.MDFe, QStringLiteral("incluirveicReboque"), comChave(l, n), QStringLiteral("salvarveicReboque"));
    }
}

void escreverValePedagioMDFe(db::Connection &c, TMDFe &mdfe, const NotasTecnicasMDFe &notas)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT CNPJ_FORNECEDOR, CNPJ_PAGADOR, NUMERO_COMPRA, VALOR, TIPO, ID_MDFE_VALE_PEDAGIO "
                                                   "FROM KORVA_FIS.MDFE_VALE_PEDAGIO WHERE ID_MDFE = :ID_MDFE ORDER BY ID_MDFE_VALE_PEDAGIO"),
                                    porMdfe(mdfe.id_mdfe));
    for (int i = 0; i < r.rowCount(); ++i) {
        const Leitor v(r, i);
        // tpValePed_rodo_212 depends on nt2021001 and is padded to two places, so "1" gives "01";
        // without that note its value is null, while the other fields are passed on regardless.
        blocoMDFe(mdfe.MDFe, QStringLiteral("incluirdisp"),
              comChave({{QStringLiteral("CNPJForn_rodo_25"), textoMDFe(v("CNPJ_FORNECEDOR"))},
                        {QStringLiteral("CNPJPg_rodo_26"), textoMDFe(v("CNPJ_PAGADOR"))},
                        {QStringLiteral("nCompra_rodo_27"), textoMDFe(v("NUMERO_COMPRA"))},
                        {QStringLiteral("vValePed_rodo_71"), valor2MDFe(v("VALOR"))},
                        {QStringLiteral("tpValePed_rodo_212"), quando(notas.nt2021001, textoZeros(v("TIPO"), 2))}},
                       v("ID_MDFE_VALE_PEDAGIO")),
              QStringLiteral("salvardisp"));
    }
}

// The condition sits in the query, so it works for the manifest as a whole: a single toll voucher,
// or one CIOT row with both columns filled, removes all contracting parties and not just one of
// them.
void escreverContratanteMDFe(db::Connection &c, TMDFe &mdfe, const NotasTecnicasMDFe &notas)
{
    // The contracting party goes only where neither a complete CIOT nor a toll voucher names the trip's hirer.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT C.CPF, C.CNPJ, C.NOME, C.ID_ESTRANGEIRO, C.NUMERO_CONTRATO, C.VALOR_CONTRATO_GLOBAL FROM KORVA_FIS.MDFE_CONTRATANTE C "
                       "WHERE C.ID_MDFE = :ID_MDFE "
                       "AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.MDFE_CIOT CI WHERE CI.ID_MDFE = C.ID_MDFE AND CI.REGISTRO_CIOT IS NOT NULL "
                       "AND CI.CNPJ_RESPONSAVEL_CIOT IS NOT NULL) "
                       "AND NOT EXISTS (SELECT 1 FROM KORVA_FIS.MDFE_VALE_PEDAGIO VP WHERE VP.ID_MDFE = C.ID_MDFE) "
                       "ORDER BY C.ID_MDFE_CONTRATANTE"),
        porMdfe(mdfe.id_mdfe));
    for (int i = 0; i < r.rowCount(); ++i) {
        const Leitor v(r, i);
        // CPF, CNPJ and foreign id are passed on as stored, without a type column to choose
        // between them. The contract number and the global value have a value only under
        // nt2022001.
        blocoMDFe(mdfe.MDFe, QStringLiteral("INCLUIRINFCONTRATANTE"),
              comChave({{QStringLiteral("CPF_rodo_172"), textoMDFe(v("CPF"))},
                        {QStringLiteral("CNPJ_rodo_173"), textoMDFe(v("CNPJ"))},
                        {QStringLiteral("xNome_210"), textoMDFe(v("NOME"))},
                        {QStringLiteral("idEstrangeiro_211"), textoMDFe(v("ID_ESTRANGEIRO"))},
                        {QStringLiteral("NroContrato_219"), quando(notas.nt2022001, textoMDFe(v("NUMERO_CONTRATO")))},
                        {QStringLiteral("vContratoGlobal_220"), quando(notas.nt2022001, valor2MDFe(v("VALOR_CONTRATO_GLOBAL")))}},
                       0),
              QStringLiteral("SALVARINFCONTRATANTE"));
    }
}

// Reads insurances and endorsements with one query each and matches them in memory, so the number
// of queries does not grow with the number of insurances. The endorsement blocks are written
// inside the block of their insurance.
void escreverSeguroMDFe(db::Connection &c, TMDFe &mdfe)
{
    const db::ResultSet seguros = c.query(QStringLiteral("SELECT RESPONSAVEL_SEGURO, CNPJ_RESPONSAVEL, NOME_SEGURADORA, CNPJ_SEGURADORA, NUMERO_APOLICE, "
                                                         "ID_MDFE_SEGURO FROM KORVA_FIS.MDFE_SEGURO WHERE ID_MDFE = :ID_MDFE ORDER BY ID_MDFE_SEGURO"),
                                          porMdfe(mdfe.id_mdfe));
    // The endorsements of every insurance of the manifest at once, by insurance.
    const db::ResultSet averbacoes = c.query(QStringLiteral("SELECT A.ID_MDFE_SEGURO, A.NUMERO_AVERBACAO FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO A "
                                                            "JOIN KORVA_FIS.MDFE_SEGURO S ON S.ID_MDFE_SEGURO = A.ID_MDFE_SEGURO "
                                                            "WHERE S.ID_MDFE = :ID_MDFE ORDER BY A.ID_MDFE_SEGURO_AVERBACAO"),
                                             porMdfe(mdfe.id_mdfe));
    // Endorsement numbers by the insurance's id; an insurance may have several or none.
    QMultiMap<qint64, QString> porSeguro;
    for (int i = 0; i < averbacoes.rowCount(); ++i) {
        const Leitor a(averbacoes, i);
        const QVariant numeroAverbacao = textoMDFe(a("NUMERO_AVERBACAO"));
        // A blank endorsement number is left out, so it produces no block of its own.
        if (numeroAverbacao.isNull())
            continue;
        const qint64 seguro = a("ID_MDFE_SEGURO").toLongLong();
        porSeguro.insert(seguro, numeroAverbacao.toString());
    }
    QStringList &l = mdfe.MDFe;
    for (int i = 0; i < seguros.rowCount(); ++i) {
        const Leitor v(seguros, i);
        const int responsavel = numeroMDFe(v("RESPONSAVEL_SEGURO"));
        // Translates the stored code into the layout's: 4 becomes "1" and 5 becomes "2". Other
        // codes pass as whole numbers, and null is tested first because numeroMDFe would turn it
        // into 0.
        const QVariant resp = v("RESPONSAVEL_SEGURO").isNull() ? QVariant()
                              : responsavel == 4               ? QVariant(QStringLiteral("1"))
                              : responsavel == 5               ? QVariant(QStringLiteral("2"))
                                                               : inteiro(v("RESPONSAVEL_SEGURO"));
        l.append(QStringLiteral("incluirseg"));
        escreverCamposTx2(l, comChave({{QStringLiteral("respSeg_153"), resp},
                                       {QStringLiteral("CNPJ_154"), textoMDFe(v("CNPJ_RESPONSAVEL"))},
                                       {QStringLiteral("xSeg_156"), textoMDFe(v("NOME_SEGURADORA"))},
                                       {QStringLiteral("CNPJ_157"), textoMDFe(v("CNPJ_SEGURADORA"))},
                                       {QStringLiteral("nApol_158"), textoMDFe(v("NUMERO_APOLICE"))}},
                                      v("ID_MDFE_SEGURO")));
        // QMultiMap gives the values of a key newest first: back into the order of the rows.
        QStringList numeros = porSeguro.values(v("ID_MDFE_SEGURO").toLongLong());
        // With rows A, B, C the map returns C, B, A, and reversing restores A, B, C. An insurance
        // without endorsements gives an empty list, and the loop below writes nothing.
        std::reverse(numeros.begin(), numeros.end());
        for (const QString &n : numeros)
            blocoMDFe(l, QStringLiteral("INCLUIRNAVER"), comChave({{QStringLiteral("nAver_159"), n}}, v("ID_MDFE_SEGURO")), QStringLiteral("SALVARNAVER"));
        // Closes the insurance after its endorsements; closing it earlier would leave them outside
        // the block.
        l.append(QStringLiteral("salvarseg"));
    }
}

void escreverPagamentoMDFe(db::Connection &c, TMDFe &mdfe, const NotasTecnicasMDFe &notas)
{
    // The LEFT join keeps a payment whose responsible party is missing; its name and document
    // fields are then null.
    const db::ResultSet r = c.query(QStringLiteral("SELECT P.*, E.NOME AS NOME_RESPONSAVEL, E.CPF_CNPJ, E.TIPO_ENTIDADE FROM KORVA_FIS.MDFE_PAGAMENTO_FRETE P "
                                                   "LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE "
                                                   "WHERE P.ID_MDFE = :ID_MDFE ORDER BY P.ID_MDFE_PAGAMENTO_FRETE"),
                                    porMdfe(mdfe.id_mdfe));
    for (int i = 0; i < r.rowCount(); ++i) {
        const Leitor v(r, i);
        // Routes the one stored document number to one of three fields: "F" to the CPF, "J" to the
        // CNPJ, "E" to the foreign id. With another type none of them gets it.
        const QString tipo = v("TIPO_ENTIDADE").toString().trimmed().toUpper();
        // A PIX key counts only while nt2021001 is in force, and it then replaces bank, agency and
        // payment institution. Without that note the key is not written and the bank data stay, so
        // the two ways of payment do not appear together.
        const bool comPix = notas.nt2021001 && !textoMDFe(v("CHAVE_PIX")).isNull();
        // Kept apart because the field joins agency and check digit: "1234" and "5" give "12345",
        // and "1234" without a digit stays "1234". A digit without an agency gives no value.
        const QVariant agencia = textoMDFe(v("CODIGO_AGENCIA"));
        // Several fields depend on a note and on the data together. The advance, for instance,
        // needs nt2021002 and payment type 1, and a missing amount is then written as "0.00". The
        // high-performance mark is "1" or null, never "0", whereas tpAntecip_218 under nt2022001
        // is "0" when the column is empty.
        blocoMDFe(mdfe.MDFe, QStringLiteral("incluirinfPag"),
              comChave({{QStringLiteral("xnome_185"), textoMDFe(v("NOME_RESPONSAVEL"))},
                        {QStringLiteral("CPF_186"), quando(tipo == QLatin1String("F"), textoMDFe(v("CPF_CNPJ")))},
                        {QStringLiteral("CNPJ_187"), quando(tipo == QLatin1String("J"), textoMDFe(v("CPF_CNPJ")))},
                        {QStringLiteral("idEstrangeiro_188"), quando(tipo == QLatin1String("E"), textoMDFe(v("CPF_CNPJ")))},
                        {QStringLiteral("vContrato_189"), valor2OuZero(v("VALOR_CONTRATO"))},
                        {QStringLiteral("indAltoDesemp_214"),
                         quando(notas.nt2021001 && numeroMDFe(v("INDICADOR_ALTO_DESEMPENHO")) == 1, QStringLiteral("1"))},
                        {QStringLiteral("indPag_190"), inteiro(v("TIPO_PAGAMENTO"))},
                        {QStringLiteral("PIX_215"), quando(notas.nt2021001, textoMDFe(v("CHAVE_PIX")))},
                        {QStringLiteral("codBanco_191"), quando(!comPix, zeros(v("CODIGO_BANCO"), 3))},
                        {QStringLiteral("codAgencia_192"),
                         quando(!comPix && !agencia.isNull(), QString(agencia.toString() + textoMDFe(v("DIGITO_AGENCIA")).toString()))},
                        {QStringLiteral("CNPJIPEF_193"), quando(!comPix, textoMDFe(v("CNPJ_INSTITUICAO_PAGAMENTO")))},
                        {QStringLiteral("vAdiant_216"), quando(notas.nt2021002 && numeroMDFe(v("TIPO_PAGAMENTO")) == 1, valor2OuZero(v("VALOR_ADIANTAMENTO")))},
                        {QStringLiteral("indAntecipaAdiant_217"),
                         quando(notas.nt2022001 && numeroMDFe(v("INDICADOR_ANTECIPA_ADIANTAMENTO")) > 0, inteiro(v("INDICADOR_ANTECIPA_ADIANTAMENTO")))},
                        {QStringLiteral("tpAntecip_218"),
                         quando(notas.nt2022001, QString::number(numeroMDFe(v("TIPO_ANTECIPACAO"))))}},
                       v("ID_MDFE_PAGAMENTO_FRETE")),
              QStringLiteral("salvarinfPag"));
    }
}

void escreverComponentesPagamentoMDFe(db::Connection &c, TMDFe &mdfe)
{
    // The join through the payment finds the components of all the manifest's payments, and the
    // EXISTS drops those whose type is not listed in V_TIPO_COMPONENTE_FRETE. Sorting by payment
    // first keeps the components of one payment together, since these blocks follow the payment
    // blocks and are not nested in them.
    const db::ResultSet r = c.query(QStringLiteral("SELECT C.TIPO_COMPONENTE, C.VALOR, C.DESCRICAO, C.ID_MDFE_COMPONENTES_PAG_FRETE "
                                                   "FROM KORVA_FIS.MDFE_COMPONENTES_PAG_FRETE C "
                                                   "JOIN KORVA_FIS.MDFE_PAGAMENTO_FRETE P ON P.ID_MDFE_PAGAMENTO_FRETE = C.ID_MDFE_PAGAMENTO_FRETE "
                                                   "WHERE P.ID_MDFE = :ID_MDFE AND EXISTS (SELECT 1 FROM KORVA_FIS.V_TIPO_COMPONENTE_FRETE T "
                                                   "WHERE T.CODIGO = C.TIPO_COMPONENTE) "
                                                   "ORDER BY C.ID_MDFE_PAGAMENTO_FRETE, C.ID_MDFE_COMPONENTES_PAG_FRETE"),
                                    porMdfe(mdfe.id_mdfe));
    for (int i = 0; i < r.rowCount(); ++i) {
        const Leitor v(r, i);
        // The type is padded to two places, so 1 gives "01", and the description is cut to 60
        // characters.
        blocoMDFe(mdfe.MDFe, QStringLiteral("incluirComp"),
              comChave({{QStringLiteral("tpComp_194"), zeros(v("TIPO_COMPONENTE"), 2)},
                        {QStringLiteral("vComp_195"), valor2MDFe(v("VALOR"))},
                        {QStringLiteral("xComp_196"), esquerda(v("DESCRICAO"), 60)}},
                       v("ID_MDFE_COMPONENTES_PAG_FRETE")),
              QStringLiteral("salvarComp"));
    }
}

void escreverPrazoMDFe(db::Connection &c, TMDFe &mdfe)
{
    // Instalments are read only for payments of type 1; a payment without a type counts as 0 and
    // is left out. The id in the ORDER BY settles the order of instalments with the same due date,
    // which matters because the number below comes from the position.
    const db::ResultSet r = c.query(QStringLiteral("SELECT Z.DATA_VENCIMENTO, Z.VALOR, Z.ID_MDFE_PAGAMENTO_PRAZO FROM KORVA_FIS.MDFE_PAGAMENTO_PRAZO Z "
                                                   "JOIN KORVA_FIS.MDFE_PAGAMENTO_FRETE P ON P.ID_MDFE_PAGAMENTO_FRETE = Z.ID_MDFE_PAGAMENTO_FRETE "
                                                   "WHERE P.ID_MDFE = :ID_MDFE AND COALESCE(P.TIPO_PAGAMENTO, 0) = 1 "
                                                   "ORDER BY Z.DATA_VENCIMENTO, Z.ID_MDFE_PAGAMENTO_PRAZO"),
                                    porMdfe(mdfe.id_mdfe));
    for (int i = 0; i < r.rowCount(); ++i) {
        const Leitor v(r, i);
        // The instalment number is not stored but counted from the row's place in the result,
        // padded to three digits: the first row gives "001" and the twelfth "012". Changing the
        // sort order would renumber the instalments.
        blocoMDFe(mdfe.MDFe, QStringLiteral("incluirinfPrazo"),
              comChave({{QStringLiteral("nParcela_197"), QString::number(i + 1).rightJustified(3, QLatin1Char('0'))},
                        {QStringLiteral("dVenc_198"), data(v("DATA_VENCIMENTO"))},
                        {QStringLiteral("vParcela_199"), valor2MDFe(v("VALOR"))}},
                       v("ID_MDFE_PAGAMENTO_PRAZO")),
              QStringLiteral("salvarinfPrazo"));
    }
}

} // namespace korva::edoc_manager
