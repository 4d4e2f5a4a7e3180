/*
 * Reads the serial settings of the bar-code reader, turns them into typed port settings and back
 * into row texts, cuts received bytes into packets and names the edit that takes a reading. The
 * row from LeParametroLeitor goes through AplicaParametroLeitor, which lays it over the settings
 * it is given. The offered lists serve both directions: the numeric ones also decide what is
 * accepted from a row, and the text ones are indexed by the enumerations. Only PacotesLeitor holds
 * state, the bytes still waiting for their end.
 */
#include "payables/core/LeitorCodBar.h"

#include "platform/db/Connection.h"

namespace korva::payables {

std::optional<ParametroLeitor> LeParametroLeitor(db::Connection &c, const QVariant &empresa, const QString &estacao)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, "
                                                   "PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR FROM KORVA_PCP.PARAMETRO_BALANCA "
                                                   "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ESTACAO = :ESTACAO"),
                                    {{QStringLiteral("CODIGO_EMPRESA"), empresa}, {QStringLiteral("ESTACAO"), estacao}});
    if (r.isEmpty())
        return std::nullopt;
    // The values are taken by position, so the SELECT's columns have to keep the order of
    // ParametroLeitor's members.
    return ParametroLeitor{r.value(0, 0), r.value(0, 1), r.value(0, 2), r.value(0, 3), r.value(0, 4), r.value(0, 5)};
}

ConfiguracaoLeitor AplicaParametroLeitor(const ParametroLeitor &p, ConfiguracaoLeitor cfg)
{
    // The port is taken as it comes: a null column gives an empty name, not the previous port.
    cfg.porta = p.porta.toString().trimmed();
    bool ok = false;
    const int velocidade = p.velocidade.toInt(&ok);
    // Null or non-numeric text leaves `ok` false, and a rate outside the list, say 1200, fails the
    // second test; both keep the previous rate.
    if (ok && VelocidadesLeitor().contains(velocidade))
        cfg.velocidade = velocidade;
    const int dados = p.bitsDados.toInt(&ok);
    if (ok && BitsDadosLeitor().contains(dados))
        cfg.bitsDados = dados;
    // Takes a decimal comma as well as a point: "1,5" becomes 1.5, which a double holds exactly,
    // so the equality tests below are reliable. Null counts as 0 and ends as two stop bits.
    const double parada = p.bitsParada.isNull() ? 0 : p.bitsParada.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    cfg.parada = parada == 1 ? ParadaLeitor::Um : parada == 1.5 ? ParadaLeitor::UmEMeio : ParadaLeitor::Dois;
    const QString paridade = p.paridade.toString();
    // Space is what remains, so a null or misspelt parity ends there and not at the previous
    // value.
    cfg.paridade = paridade == QLatin1String("Nenhum")          ? ParidadeLeitor::Nenhuma
                   : paridade == QLatin1String("Par")           ? ParidadeLeitor::Par
                   : paridade == QStringLiteral("Ímpar")        ? ParidadeLeitor::Impar
                   : paridade == QLatin1String("Marca")         ? ParidadeLeitor::Marca
                                                                : ParidadeLeitor::Espaco;
    const QString fluxo = p.controleFluxo.toString();
    if (fluxo == QLatin1String("Nenhum"))
        cfg.fluxo = FluxoLeitor::Nenhum;
    else if (fluxo == QLatin1String("Hardware"))
        cfg.fluxo = FluxoLeitor::Hardware;
    else if (fluxo == QLatin1String("Software"))
        cfg.fluxo = FluxoLeitor::Software;
    return cfg;
}

QList<int> VelocidadesLeitor()
{
    return {2400, 4800, 9600, 14400, 19200, 38400};
}

QList<int> BitsDadosLeitor()
{
    return {5, 6, 7, 8};
}

QStringList ParadasLeitor()
{
    return {QStringLiteral("1"), QStringLiteral("1,5"), QStringLiteral("2")};
}

QStringList ParidadesLeitor()
{
    return {QStringLiteral("Nenhum"), QStringLiteral("Par"), QStringLiteral("Ímpar"), QStringLiteral("Marca"), QStringLiteral("Espaço")};
}

QStringList FluxosLeitor()
{
    return {QStringLiteral("Nenhum"), QStringLiteral("Hardware"), QStringLiteral("Software")};
}

ParametroLeitor ParametroDaConfiguracao(const ConfiguracaoLeitor &c)
{
    // The lists run in the order of the enumerations.
    return ParametroLeitor{c.porta, c.velocidade, c.bitsDados, ParadasLeitor().value(int(c.parada)), ParidadesLeitor().value(int(c.paridade)),
                           FluxosLeitor().value(int(c.fluxo))};
}

QStringList PacotesLeitor::recebe(const QByteArray &bytes)
{
    // The end is searched in the gathered bytes, since CR and LF may arrive in different calls:
    // "789" with CR hands out nothing, and a following LF with "12" gives "789" and keeps "12".
    m_pendente += bytes;
    QStringList pacotes;
    for (qsizetype fim; (fim = m_pendente.indexOf("\r\n")) >= 0;) {
        // Decoding waits for the whole packet, so a UTF-8 character split between two calls is not
        // broken. Two ends in a row give an empty packet.
        pacotes << QString::fromUtf8(m_pendente.left(fim));
        m_pendente.remove(0, fim + 2);
    }
    return pacotes;
}

QString CampoLeitorCodBar(int banco, const QString &leiautePagfor, const QString &modalidade)
{
    const bool contas = modalidade == QLatin1String("11");
    const auto par = [contas](const char *contasTributos, const char *outras) { return QString::fromLatin1(contas ? contasTributos : outras); };
    switch (banco) {
    case 1: return QStringLiteral("edtCodBarBB");
    case 33: return par("edtCodBarraSantanderCtaTriComCodigoBarra", "edtCodBarSantander");
    case 41: return par("EdtCodBarraBanrisulCtaTriComCodigoBarra", "edtBanrisulCodBarraTT");
    case 237:
        // The layout is compared exactly; any other text, an empty one included, takes the single
        // edit whatever the modality.
        return leiautePagfor == QLatin1String("CNAB 240") ? par("edtCodBarraBradescoCtaTriComCodigoBarra", "edtCodBarBradesco")
                                                         : QStringLiteral("ed_Codigo_Barra");
    case 341: return QStringLiteral("edtCodBarItau");
    case 356: return QStringLiteral("edtCodBarReal");
    case 399: return QStringLiteral("edtCodBarHSBC");
    case 409: return QStringLiteral("edtCodBarUnb");
    case 422: return QStringLiteral("edtSafraCodBarraTT");
    case 637: return par("EdtCodBarraSofisaCtaTriComCodigoBarra", "edtSofisaCodBarraTT");
    case 745: return QStringLiteral("edtCodBarCtb");
    case 756: return par("EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtCodBarraSicoob");
    default: return {};
    }
}

QString MensagemBancoLeitor()
{
    return QStringLiteral("Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!");
}

QString MensagemFalhaLeitor()
{
    return QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro de parâmetros ou no "
                          "botão \"Leitor\" desta Tela!");
}

} // namespace korva::payables
