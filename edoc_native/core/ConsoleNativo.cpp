#include "edoc_native/core/ConsoleNativo.h"

#include "globals/ErroRotina.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/fiscal/SpdComponents.h"

#include <QDir>
#include <QScopeGuard>
#include <QSettings>

#include <array>

namespace korva::edoc_native {

using korva::globals::ErroRotina;

namespace {

constexpr std::array<ModoEmissaoNFe, 5> kModosNFe{{
    {"Normal", 1, "moNormal"},
    {"EPEC", 4, "moEPEC"},
    {"FS-DA", 5, nullptr},
    {"SVC-AN", 6, "moSVCAN"},
    {"SVC-RS", 7, "moSVCRS"},
}};

// A whole number of the settings file, its default written back when the key is missing or empty.
int inteiroConfiguracao(QSettings &ini, const QString &arquivo, const char *chave, int padrao)
{
    const QString nome = QStringLiteral("NFe/") + QLatin1String(chave);
    const QString texto = ini.value(nome).toString().trimmed();
    if (texto.isEmpty()) {
        ini.setValue(nome, QString::number(padrao));
        return padrao;
    }
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!ok)
        throw ErroRotina(QString::fromUtf8("O valor \"%1\" da chave %2 (seção NFe) de %3 não é um número inteiro. Corrija o arquivo e "
                                           "abra o Gerenciador e-Doc novamente.")
                             .arg(texto, QLatin1String(chave), QDir::toNativeSeparators(arquivo)));
    return valor;
}

} // namespace

ConfiguracaoConsultaNFe LerConfiguracaoConsultaNFe(const QString &arquivo)
{
    QSettings ini(arquivo, QSettings::IniFormat);
    ConfiguracaoConsultaNFe c;
    c.IntervaloConsulta = inteiroConfiguracao(ini, arquivo, "IntervaloConsulta", 5000);
    c.NumeroTentativas = inteiroConfiguracao(ini, arquivo, "NumeroTentativas", 2);
    // A folder the workstation cannot write to keeps the file as it is; the defaults still apply.
    ini.sync();
    return c;
}

QString ArquivoImpressoraEdoc(const QString &pastaTemporaria)
{
    return QDir(pastaTemporaria).filePath(QStringLiteral("eDOC.ini"));
}

QString LerImpressoraEdoc(const QString &pastaTemporaria)
{
    return QSettings(ArquivoImpressoraEdoc(pastaTemporaria), QSettings::IniFormat).value(QStringLiteral("NFe/Printer")).toString();
}

void GravarImpressoraEdoc(const QString &pastaTemporaria, const QString &impressora)
{
    QSettings ini(ArquivoImpressoraEdoc(pastaTemporaria), QSettings::IniFormat);
    ini.setValue(QStringLiteral("NFe/Printer"), impressora);
    ini.sync();
}

std::span<const ModoEmissaoNFe> ModosEmissaoNFe()
{
    return kModosNFe;
}

TFormaEmissao FormaEmissaoNFe(const QString &nomeModo)
{
    TFormaEmissao f;
    for (const ModoEmissaoNFe &m : kModosNFe)
        if (nomeModo == QLatin1String(m.nome)) {
            f.codigo = m.codigo;
            f.descricao = QString::fromLatin1(m.nome);
        }
    return f;
}

std::optional<QString> ModoOperacaoNFe(const QString &nomeModo)
{
    const QString nome = nomeModo.toUpper();
    for (const ModoEmissaoNFe &m : kModosNFe)
        if (m.modoOperacao && nome == QString::fromLatin1(m.nome).toUpper())
            return QString::fromLatin1(m.modoOperacao);
    return std::nullopt;
}

QString MensagemModoAlterado(const QString &nomeModo, bool contingencia)
{
    if (!contingencia)
        return QString::fromUtf8("Modo de Emissão alterado com sucesso para Normal");
    return QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência ") + nomeModo + QLatin1Char('\r') +
           QString::fromUtf8("Informe o Motivo da Contingência.");
}

LinhaLog LinhaRetornoNFe(const edoc::TRetornoManager &r, const QString &prefixo)
{
    static const QColor verde(0, 128, 0);
    const QString inicio = prefixo + QStringLiteral(": ") + r.numero_documento + QStringLiteral(" : ");
    const QString simples = inicio + r.descricaoRetorno;
    const QString comCodigo = inicio + QString::fromUtf8("Código ") + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno;
    const QString forma = r.descricaoFormaEmissao;
    const bool contingencia = forma == QLatin1String("FS-DA") || forma == QLatin1String("DPEC") || forma == QLatin1String("SCAN") ||
                              forma == QLatin1String("EPEC");
    if ((r.situacao == QLatin1String("P") && contingencia) || r.situacao == QLatin1String("C"))
        return {simples, verde};
    if (r.situacao == QLatin1String("P") || r.situacao == QLatin1String("D") || r.situacao == QLatin1String("G"))
        return {comCodigo, QColor(Qt::red)};
    if (r.situacao != QLatin1String("A"))
        return {comCodigo, QColor(Qt::black)};
    return {simples, verde};
}

QString ContingenciaSvcNFe(const QString &uf)
{
    static const QStringList svcAn = {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("CE"), QStringLiteral("DF"),
                                      QStringLiteral("ES"), QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PI"),
                                      QStringLiteral("RJ"), QStringLiteral("RN"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"),
                                      QStringLiteral("SC"), QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
    static const QStringList svcRs = {QStringLiteral("AM"), QStringLiteral("BA"), QStringLiteral("GO"), QStringLiteral("MA"),
                                      QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PE"), QStringLiteral("PR")};
    const QString u = uf.trimmed().toUpper();
    if (svcAn.contains(u))
        return QStringLiteral("SVC-AN");
    if (svcRs.contains(u))
        return QStringLiteral("SVC-RS");
    return QString();
}

StatusServicoNFe consultarStatusServicoNFe(fiscal::TspdNFe &nfe)
{
    const QString modoAnterior = nfe.ModoOperacao;
    const auto volta = qScopeGuard([&] { nfe.ModoOperacao = modoAnterior; });
    // Whether the service answered 107, and the line to show.
    const auto consulta = [&nfe](const QString &modo) -> std::pair<bool, QString> {
        nfe.ModoOperacao = modo;
        try {
            const edoc::TRetornoManager r = edoc::LerRetornoStatusServico(nfe.StatusDoServico());
            if (r.situacao == QLatin1String("107"))
                return {true, QStringLiteral("Serviço em operação")};
            return {false, r.descricaoRetorno};
        } catch (const std::exception &) {
            return {false, QStringLiteral("Não foi possível verificar o status do serviço")};
        }
    };
    StatusServicoNFe status;
    const auto [emOperacao, sefaz] = consulta(QStringLiteral("moNormal"));
    status.sefaz = sefaz;
    if (emOperacao) {
        status.scan = QStringLiteral("Status do serviço não consultado - SEFAZ em Operação");
        return status;
    }
    const QString svc = ContingenciaSvcNFe(nfe.UF);
    if (svc.isEmpty()) {
        status.scan = QStringLiteral("Não foi possível verificar o status do serviço");
        return status;
    }
    status.scan = consulta(svc == QLatin1String("SVC-AN") ? QStringLiteral("moSVCAN") : QStringLiteral("moSVCRS")).second;
    return status;
}

} // namespace korva::edoc_native
