#include "edoc_manager/core/SituacaoMDFe.h"

#include "edoc_manager/core/RotinasConsole.h"
#include "platform/core/Errors.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Connection.h"

#include <QDateTime>

#include <algorithm>

namespace korva::edoc_manager {

namespace {

const QString QuebraManifesto = QStringLiteral("\r");
const QColor VerdeManifesto(0, 128, 0);

db::Params idDoManifesto(int idMdfe)
{
    return db::Params{}.set(QStringLiteral("ID_MDFE"), idMdfe, db::ParamType::Integer);
}

QVariant dataDoEventoOuNula(const QString &texto)
{
    const QDateTime d = QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return d.isValid() ? QVariant(d) : QVariant();
}

template <typename F>
void gravaNoManifesto(db::Connection &c, const QString &abertura, F &&passo)
{
    try {
        db::Transaction t(c, db::Transaction::Mode::Adopt);
        passo();
        t.commit();
    } catch (const core::Error &e) {
        throw core::Exception(abertura.isEmpty() ? e.message() : abertura + QuebraManifesto + e.message());
    }
}

} // namespace

FormaEmissaoMDFe lerFormaEmissaoMDFe(int item, const QString &motivo)
{
    FormaEmissaoMDFe f;
    f.motivo = motivo;
    if (item == 1) {
        f.codigo = 2;
        f.descricao = QStringLiteral("CONTINGENCIA");
    }
    return f;
}

QStringList carregarModosMDFe()
{
    return {QStringLiteral("Normal"), QString::fromUtf8("Contingência")};
}

QList<MDFeSelecionado> lerMDFeSelecionados(db::Connection &c)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT M.ID_MDFE, M.NUMERO_MDFE, M.CHAVE_ACESSO, M.SITUACAO_MDFE, M.SEQUENCIAL_ROMANEIO, M.FORMA_EMISSAO "
                                                   "FROM KORVA_FIS.MDFE M WHERE M.ID_MDFE IN (SELECT K.NUMERO FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 1) "
                                                   "ORDER BY M.NUMERO_MDFE, M.ID_MDFE"));
    QList<MDFeSelecionado> lista;
    for (int i = 0; i < r.rowCount(); ++i)
        lista.append({r.value(i, 0).toInt(), r.value(i, 1).toString(), r.value(i, 2).toString().trimmed(), r.value(i, 3).toString(),
                      r.value(i, 4).toInt(), r.value(i, 5).isNull() ? 1 : r.value(i, 5).toInt()});
    return lista;
}

QString verificarNotasMDFe(db::Connection &c, const MDFeSelecionado &mdfe)
{
    db::Params p = idDoManifesto(mdfe.idMdfe);
    p.set(QStringLiteral("ROMANEIO"), mdfe.sequencialRomaneio, db::ParamType::Integer);
    const db::ResultSet r = c.query(QStringLiteral("SELECT F.ID_NOTA_FISCAL FROM KORVA_FIS.MDFE M "
                                                   "JOIN KORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_ROMANEIO = M.SEQUENCIAL_ROMANEIO "
                                                   "JOIN KORVA_NFE.NOTA_FISCAL F ON F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
                                                   "WHERE M.ID_MDFE = :ID_MDFE AND M.SEQUENCIAL_ROMANEIO = :ROMANEIO "
                                                   "AND F.SITUACAO NOT IN ('A', 'T', 'C') AND NOT (F.SITUACAO = 'D' AND F.FORMA_EMISSAO = 2)"),
                                    p);
    if (r.isEmpty())
        return QString();
    return QString::fromUtf8("Atenção! Não foi possível transmitir MDFe: Documento ") + mdfe.numero + QuebraManifesto +
           QString::fromUtf8("Possui nota(s) em que a situação não está Autorizada, Cancelada ou Contingência.");
}

QStringList verificaSelecaoEnvioMDFe(const QList<MDFeSelecionado> &selecao, QChar operacao, const FormaEmissaoMDFe &forma)
{
    QStringList avisos;
    if (selecao.isEmpty())
        avisos << QString::fromUtf8("Atenção! Selecione um MDFe para prosseguir! ");
    const QString exigida = operacao == QLatin1Char('E') ? QStringLiteral("D") : QStringLiteral("P");
    const bool fora = std::any_of(selecao.cbegin(), selecao.cend(), [&exigida](const MDFeSelecionado &m) { return m.situacao != exigida; });
    if (fora)
        avisos << (operacao == QLatin1Char('E')
                       ? QString::fromUtf8("Atenção! Somente é permitido enviar MDFe em Digitação!") + QuebraManifesto +
                             QString::fromUtf8("Utilize o botão resolver caso tenha MDFe em Processamento.")
                       : QString::fromUtf8("Atenção! Somente é permitido resolver MDFe em Processamento!") + QuebraManifesto +
                             QString::fromUtf8("Utilize o botão enviar caso tenha MDFe em Digitação."));
    if (operacao == QLatin1Char('E') && forma.codigo == 2 && forma.motivo.trimmed().isEmpty())
        avisos << QString::fromUtf8("Atenção! Informe o motivo da Contingência para prosseguir! ");
    return avisos;
}

LinhaResultadoMDFe linhaResultadoMDFe(const edoc::TRetornoManager &r)
{
    const QString inicio = QStringLiteral("MDFe: ") + r.numero_documento + QStringLiteral(" : Resultado: ");
    if (r.situacao == QLatin1String("C") || (r.situacao == QLatin1String("P") && r.descricaoFormaEmissao == QLatin1String("CONTINGENCIA")))
        return {inicio + r.descricaoRetorno, VerdeManifesto};
    const QString comCodigo = inicio + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno;
    if (r.situacao == QLatin1String("P") || r.situacao == QLatin1String("D") || r.situacao == QLatin1String("G"))
        return {comCodigo, QColor(Qt::red)};
    if (r.situacao == QLatin1String("A") || r.situacao == QLatin1String("E"))
        return {comCodigo, VerdeManifesto};
    return {comCodigo, QColor(Qt::black)};
}

void setarSituacaoMDFeProcessamento(db::Connection &c, int idMdfe)
{
    gravaNoManifesto(c, QStringLiteral("Problemas ao setar a MDFe em processamento"), [&] {
        c.execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P', USUARIO_TRANSMISSAO = TRIM(USER) WHERE ID_MDFE = :ID_MDFE"),
                  idDoManifesto(idMdfe));
    });
}

void setarSituacaoMDFeAutorizado(db::Connection &c, const edoc::TRetornoManager &r)
{
    if (r.situacao != QLatin1String("A"))
        return;
    gravaNoManifesto(c, QStringLiteral("Problemas ao setar a MDFe para Autorizada"), [&] {
        db::Params p = idDoManifesto(int(r.id_documento));
        p.set(QStringLiteral("DATA"), dataDoEventoOuNula(r.dataAutorizacao), db::ParamType::DateTime);
        p.set(QStringLiteral("PROTOCOLO"), r.protocolo.trimmed(), db::ParamType::String);
        c.execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A', DATA_AUTORIZACAO = :DATA, NUMERO_PROTOCOLO = :PROTOCOLO "
                                 "WHERE ID_MDFE = :ID_MDFE"),
                  p);
    });
}

void setarSituacaoMDFeEncerrado(db::Connection &c, const edoc::TRetornoManager &r)
{
    if (r.situacao != QLatin1String("E"))
        return;
    gravaNoManifesto(c, QStringLiteral("Problemas ao setar a MDFe para Encerrada"), [&] {
        db::Params p = idDoManifesto(int(r.id_documento));
        p.set(QStringLiteral("DATA"), dataDoEventoOuNula(r.dataEncerramento), db::ParamType::DateTime);
        p.set(QStringLiteral("PROTOCOLO"), r.protocoloEncerramento.trimmed(), db::ParamType::String);
        c.execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'E', DATA_ENCERRAMENTO = :DATA, NUMERO_PROTOCOLO_ENCERRAMENTO = :PROTOCOLO, "
                                 "USUARIO_ENCERRAMENTO = USER WHERE ID_MDFE = :ID_MDFE"),
                  p);
    });
}

void setarSituacaoMDFeDigitacao(db::Connection &c, int idMdfe)
{
    gravaNoManifesto(c, QString::fromUtf8("Problemas ao setar a MDFe em digitação"), [&] {
        c.execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'D', FORMA_EMISSAO = 1 WHERE ID_MDFE = :ID_MDFE"), idDoManifesto(idMdfe));
    });
}

void setarSituacaoMDFeDenegado(db::Connection &c, int idMdfe)
{
    gravaNoManifesto(c, QString(), [&] {
        executaSemReplicacao(c, QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'G' WHERE ID_MDFE = :ID_MDFE"), idDoManifesto(idMdfe));
    });
}

void setarSituacaoMDFeCancelado(db::Connection &c, int idMdfe, const QString &xmlCancelamento, const QString &dataCancelamento)
{
    gravaNoManifesto(c, QStringLiteral("Problemas ao setar a MDFe Cancelado"), [&] {
        db::Params p = idDoManifesto(idMdfe);
        p.set(QStringLiteral("XML"), xmlCancelamento.isEmpty() ? QVariant() : QVariant(xmlCancelamento), db::ParamType::String);
        p.set(QStringLiteral("DATA"), dataDoEventoOuNula(dataCancelamento), db::ParamType::DateTime);
        executaSemReplicacao(c,
                      QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'C', USUARIO_CANCELAMENTO = USER, "
                                     "XML_CANCELAMENTO = COALESCE(:XML, XML_CANCELAMENTO), DATA_CANCELAMENTO = :DATA WHERE ID_MDFE = :ID_MDFE"),
                      p);
    });
}

void setarFormaEmissaoMDFe(db::Connection &c, TMDFe &mdfe, const FormaEmissaoMDFe &forma)
{
    mdfe.descricaoFormaEmissao = forma.descricao;
    gravaNoManifesto(c, QString::fromUtf8("Problemas ao setar a forma de Emissão do MDFe! "), [&] {
        const bool contingencia = forma.codigo == 2;
        db::Params p = idDoManifesto(mdfe.id_mdfe);
        p.set(QStringLiteral("DATA"), contingencia ? QVariant(c.serverDateTime()) : QVariant(), db::ParamType::DateTime);
        p.set(QStringLiteral("MOTIVO"), contingencia ? QVariant(forma.motivo) : QVariant(), db::ParamType::String);
        p.set(QStringLiteral("FORMA"), forma.codigo, db::ParamType::Integer);
        c.execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET CONTINGENCIA_DATA = :DATA, CONTINGENCIA_JUSTIFICATIVA = :MOTIVO, FORMA_EMISSAO = :FORMA "
                                 "WHERE ID_MDFE = :ID_MDFE"),
                  p);
    });
}

void setarXmlMDFe(db::Connection &c, int idMdfe, const QString &xml)
{
    if (xml.isEmpty())
        return;
    gravaNoManifesto(c, QStringLiteral("Problemas ao setar o XML no MDFe!"), [&] {
        db::Params p = idDoManifesto(idMdfe);
        p.set(QStringLiteral("XML"), xml, db::ParamType::String);
        c.execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET ARQUIVO_MDFE = :XML WHERE ID_MDFE = :ID_MDFE"), p);
    });
}

int sequenciaInclusaoCondutorMDFe(db::Connection &c, int idMdfe, const QString &xmlMdfe)
{
    const int condutores =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.MDFE_MOTORISTA WHERE ID_MDFE = :ID_MDFE"), idDoManifesto(idMdfe)).toInt();
    const int autorizados = int(xmlMdfe.count(QStringLiteral("<condutor>")));
    return std::max(0, condutores - autorizados) + 1;
}

} // namespace korva::edoc_manager
