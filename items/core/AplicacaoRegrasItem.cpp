/*
 * Turns the results of the three tax-rule lookups into one flat list of steps for the item window,
 * without touching a control or the database itself. AplicaRegrasImposto handles ICMS, then IPI,
 * then PIS/COFINS; each is tested for a usable rule and then read through a Passos helper that
 * appends to the shared list. Step order is part of the result: some steps run the edits'
 * handlers, so moving a line can change what those handlers see.
 */
#include "items/core/AplicacaoRegrasItem.h"

namespace korva::items {

namespace {

// Reads one rule's elements by index and appends steps to a list owned by the caller. It holds
// references to both, so it must not outlive them; here each instance lives inside one block or
// expression.
class Passos
{
public:
    Passos(std::vector<PassoRegra> &out, const TRetornaRegra &regra) : m_out(out), m_regra(regra) {}

    // An index past the end reads as a null value, so a short rule counts as not filled instead of
    // failing.
    QVariant elemento(int i) const { return i < m_regra.size() ? m_regra.at(i) : QVariant(); }
    bool acimaDeZero(int i) const
    {
        const QVariant v = elemento(i);
        bool ok = false;
        // The text is parsed in the C locale: "1.5" passes, while "1,5" leaves ok false and counts
        // as not above 0.
        const double d = v.isNull() ? 0 : v.toString().toDouble(&ok);
        return ok && d > 0;
    }
    bool preenchido(int i) const
    {
        const QVariant v = elemento(i);
        return !v.isNull() && !v.toString().trimmed().isEmpty();
    }
    void grava(const char *coluna, int i) { add(coluna, elemento(i), ModoRegra::Grava); }
    // Above 0 (or, for a code, not empty): `modo`; else the edit enabled, or nothing when `senao` is Grava.
    void seAcima(const char *coluna, int i, ModoRegra modo, bool habilitaSenao = true, bool codigo = false)
    {
        // With rate 18, ICMS gets a step carrying 18; with 0 or null it gets a Habilita step
        // without a value, or no step when habilitaSenao is false. A code is tested as text, so
        // "00" counts as filled although its number is 0.
        if (codigo ? preenchido(i) : acimaDeZero(i))
            add(coluna, codigo ? QVariant(elemento(i).toString().trimmed()) : elemento(i), modo);
        else if (habilitaSenao)
            add(coluna, QVariant(), ModoRegra::Habilita);
    }
    void credito(const char *coluna, int i)
    {
        bool ok = false;
        // "1" gives 1; an empty element or the text "1.0" doesn't parse as an integer and gives 0,
        // so the step is added either way.
        const int v = elemento(i).toString().trimmed().toInt(&ok);
        add(coluna, ok ? v : 0, ModoRegra::Credito);
    }
    void add(const char *coluna, const QVariant &valor, ModoRegra modo) { m_out.push_back(PassoRegra{QString::fromLatin1(coluna), valor, modo}); }

private:
    std::vector<PassoRegra> &m_out;
    const TRetornaRegra &m_regra;
};

} // namespace

AplicacaoRegras AplicaRegrasImposto(const TRetornaRegra &icms, const TRetornaRegra &ipi, const TRetornaRegra &pisCofins)
{
    AplicacaoRegras r;
    using M = ModoRegra;
    // A rule whose key isn't above 0 counts as missing too. The temporary Passos only reads, so a
    // missing tax leaves the list untouched.
    r.faltaIcms = !RegraEncontrada(icms) || !Passos(r.passos, icms).acimaDeZero(icmsIdParametro);
    if (!r.faltaIcms) {
        Passos p(r.passos, icms);
        p.grava("ID_PARAMETRO_IMP_ENT_ICMS", icmsIdParametro);
        p.seAcima("CODIGO_NATUREZA_OPERACAO", icmsCfop, M::PeloCampo);
        p.seAcima("CODIGO_SITUACAO_TRIBUTARIA", icmsSituacaoTributaria, M::PeloCampo, true, true);
        p.seAcima("ICMS", icmsAliquota, M::PeloCampo);
        p.add("PERCENTUAL_INDICE_MISTURA", QVariant(), M::IndiceMistura);
        p.seAcima("REDUCAO_ICMS", icmsAliquotaReducao, M::PeloCampo);
        p.seAcima("ICMS_DIFERIDO", icmsAliquotaDiferimento, M::ValorSaida);
        p.seAcima("DIFERENCIAL_ALIQUOTA", icmsAliquotaDiferencial, M::ValorSaida, false);
        p.seAcima("ALIQUOTA_REDUCAO_ICMS_ST", icmsPercStReducao, M::Valor);
        p.seAcima("ALIQUOTA_ICMS_ST", icmsPercStMva, M::Valor);
        p.credito("CREDITA_ICMS", icmsCreditaIcms);
        p.credito("CREDITA_ICMS_ST", icmsCreditaIcmsSt);
        p.credito("CREDITA_DIFERENCIAL_ALIQUOTA", icmsCreditaDiferencialAliquota);
        // An empty format is still stored as it came, but through Grava, so no step enables the
        // edit as seAcima would.
        if (p.preenchido(icmsFormatoIcmsStRetido))
            p.add("FORMATO_ICMS_ST_RETIDO", p.elemento(icmsFormatoIcmsStRetido), M::ValorSaida);
        else
            p.grava("FORMATO_ICMS_ST_RETIDO", icmsFormatoIcmsStRetido);
        p.seAcima("ALIQUOTA_ESTADO_ORIGEM", icmsAliquotaOrigem, M::Valor, false);
        p.seAcima("ALIQUOTA_ICMS_INTERNO", icmsAliquotaIcmsInterno, M::Valor, false);
        p.seAcima("MOTREDADREM", icmsMotRedAdRem, M::Grava, false);
        p.seAcima("ADREMICMSRETEN", icmsAdRemIcmsReten, M::Grava, false);
        p.seAcima("ADREMICMSRET", icmsAdRemIcmsRet, M::Grava, false);
        p.seAcima("PERCENTUAL_DESTINO", icmsPercentualDestino, M::Grava, false);
        p.add("", QVariant(), M::CarregaMonofasico);
    }
    r.faltaIpi = !RegraEncontrada(ipi) || !Passos(r.passos, ipi).acimaDeZero(ipiIdParametro);
    if (!r.faltaIpi) {
        Passos p(r.passos, ipi);
        p.grava("ID_PARAMETRO_IMP_ENT_IPI", ipiIdParametro);
        p.seAcima("SITUACAO_TRIBUTARIA_IPI", ipiSituacaoTributaria, M::PeloCampo, true, true);
        p.seAcima("IPI", ipiAliquota, M::PeloCampo);
        p.credito("CREDITA_IPI", ipiCreditaIpi);
    }
    r.faltaPisCofins = !RegraEncontrada(pisCofins) || !Passos(r.passos, pisCofins).acimaDeZero(pisIdParametro);
    if (!r.faltaPisCofins) {
        Passos p(r.passos, pisCofins);
        p.grava("ID_PARAMETRO_IMP_ENT_PISCOFINS", pisIdParametro);
        p.seAcima("CODIGO_BASE_CREDITO", pisBaseCredito, M::ValorSaida);
        p.seAcima("CODIGO_TIPO_CREDITO", pisTipoCredito, M::ValorSaida);
        p.seAcima("SITUACAO_TRIBUTARIA_PIS", pisSituacaoTributaria, M::PeloCampo, true, true);
        p.seAcima("ALIQUOTA_PERCENTUAL_PIS", pisAliquotaPis, M::PeloCampo);
        p.seAcima("ALIQUOTA_PERCENTUAL_COFINS", pisAliquotaCofins, M::PeloCampo);
        p.credito("CREDITA_PIS", pisCreditaPis);
        p.credito("CREDITA_COFINS", pisCreditaCofins);
    }
    return r;
}

const std::vector<QString> &ColunasRegraImposto()
{
    // Built on the first call and then shared, so the returned reference stays valid. The rule
    // keys and credit flags aren't in it, so code that walks this list doesn't reach them.
    static const std::vector<QString> colunas = {
        QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QStringLiteral("ICMS"),
        QStringLiteral("REDUCAO_ICMS"), QStringLiteral("ICMS_DIFERIDO"), QStringLiteral("DIFERENCIAL_ALIQUOTA"),
        QStringLiteral("ALIQUOTA_ICMS_INTERNO"), QStringLiteral("ALIQUOTA_REDUCAO_ICMS_ST"), QStringLiteral("ALIQUOTA_ICMS_ST"),
        QStringLiteral("ALIQUOTA_ESTADO_ORIGEM"), QStringLiteral("FORMATO_ICMS_ST_RETIDO"), QStringLiteral("SITUACAO_TRIBUTARIA_IPI"),
        QStringLiteral("IPI"), QStringLiteral("CODIGO_BASE_CREDITO"), QStringLiteral("CODIGO_TIPO_CREDITO"),
        QStringLiteral("SITUACAO_TRIBUTARIA_PIS"), QStringLiteral("ALIQUOTA_PERCENTUAL_PIS"), QStringLiteral("ALIQUOTA_PERCENTUAL_COFINS"),
        QStringLiteral("CREDITO_PRESUMIDO_PIS_COFINS")};
    return colunas;
}

} // namespace korva::items
