#include "edoc_manager/core/ConsultasEdoc.h"

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QStringList>

namespace korva::edoc_manager {

namespace db = korva::db;

namespace {

// The day before which no technical note of the MDF-e counts as in force.
QDateTime inicioNotasMDFe()
{
    return QDateTime(QDate(2021, 1, 1), QTime(0, 0));
}

db::Params porId(const char *nome, double id)
{
    db::Params p;
    p.set(QString::fromLatin1(nome), id, db::ParamType::Float);
    return p;
}

} // namespace

QDateTime dataVigenciaNotaTecnica(db::Connection &c, const QString &codigo, const QString &modelo, const QString &ambiente, double versao,
                                  double empresa)
{
    db::Params p;
    p.set(QStringLiteral("CODTECNICO"), codigo, db::ParamType::String);
    p.set(QStringLiteral("EMPRESA"), empresa, db::ParamType::Float);
    p.set(QStringLiteral("MODELO_DOCUMENTO"), modelo, db::ParamType::String);
    p.set(QStringLiteral("VERSAO"), versao, db::ParamType::Float);
    p.set(QStringLiteral("AMBIENTE"), ambiente, db::ParamType::String);
    const QVariant v = c.scalar(QStringLiteral("SELECT korva_pdv.datavigencianotatecnica(:CODTECNICO, :EMPRESA, :MODELO_DOCUMENTO, :VERSAO, "
                                               ":AMBIENTE) AS DATA_VIGENCIA FROM DUAL"),
                                p);
    return v.isNull() ? QDateTime() : v.toDateTime();
}

std::vector<QDateTime> datasVigenciaNotasTecnicas(db::Connection &c, const std::vector<NotaTecnica> &notas, const QString &modelo,
                                                  const QString &ambiente, double empresa)
{
    std::vector<QDateTime> datas;
    if (notas.empty())
        return datas;
    db::Params p;
    p.set(QStringLiteral("EMPRESA"), empresa, db::ParamType::Float);
    p.set(QStringLiteral("MODELO_DOCUMENTO"), modelo, db::ParamType::String);
    p.set(QStringLiteral("AMBIENTE"), ambiente, db::ParamType::String);
    QStringList colunas;
    for (std::size_t k = 0; k < notas.size(); ++k) {
        p.set(QStringLiteral("CODTECNICO%1").arg(k), notas[k].codigo, db::ParamType::String);
        p.set(QStringLiteral("VERSAO%1").arg(k), notas[k].versao, db::ParamType::Float);
        colunas << QStringLiteral("korva_pdv.datavigencianotatecnica(:CODTECNICO%1, :EMPRESA, :MODELO_DOCUMENTO, :VERSAO%1, :AMBIENTE) AS DATA_VIGENCIA%1")
                       .arg(k);
    }
    const db::ResultSet r = c.query(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM DUAL"), p);
    for (std::size_t k = 0; k < notas.size(); ++k) {
        const QVariant v = r.isEmpty() ? QVariant() : r.value(0, int(k));
        datas.push_back(v.isNull() ? QDateTime() : v.toDateTime());
    }
    return datas;
}

bool notaTecnicaEmVigor(db::Connection &c, const QString &codigo, const QString &modelo, const QString &ambiente, double versao, double empresa)
{
    const QDateTime vigencia = dataVigenciaNotaTecnica(c, codigo, modelo.isEmpty() ? QStringLiteral("55") : modelo, ambiente, versao, empresa);
    return vigencia.isValid() && c.serverDateTime().date() >= vigencia.date();
}

bool buscarEmpresaModeloMDFe(db::Connection &c, double idMdfe, double &empresa, QString &modelo)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT CODIGO_EMPRESA, COALESCE(MODELO_CODIGO_DOCUMENTO, '58') AS MODELO FROM KORVA_FIS.MDFE "
                                                   "WHERE ID_MDFE = :ID_MDFE"),
                                    porId("ID_MDFE", idMdfe));
    if (r.isEmpty())
        return false;
    empresa = r.value(0, QStringLiteral("CODIGO_EMPRESA")).toDouble();
    modelo = r.value(0, QStringLiteral("MODELO")).toString();
    return true;
}

QDateTime dataVigenciaNotaTecnicaMDFe(db::Connection &c, const QString &codigo, double versao, double idMdfe, const QString &ambiente)
{
    double empresa = 0;
    QString modelo;
    if (!buscarEmpresaModeloMDFe(c, idMdfe, empresa, modelo))
        return inicioNotasMDFe();
    const QDateTime vigencia = dataVigenciaNotaTecnica(c, codigo, modelo, ambiente, versao, empresa);
    return vigencia.isValid() ? vigencia : inicioNotasMDFe();
}

bool notaTecnicaVigenteMDFe(db::Connection &c, const QString &codigo, double versao, double idMdfe, const QString &ambiente)
{
    const QDateTime vigencia = dataVigenciaNotaTecnicaMDFe(c, codigo, versao, idMdfe, ambiente);
    return vigencia > inicioNotasMDFe() && vigencia <= c.serverDateTime();
}

bool notaTecnica2021001VigenteMDFe(db::Connection &c, double idMdfe, const QString &ambiente)
{
    return notaTecnicaVigenteMDFe(c, QStringLiteral("2021.001"), 1.01, idMdfe, ambiente);
}

QString buscarModeloDocumentoNFe(db::Connection &c, double idNota)
{
    const QVariant v = c.scalar(QStringLiteral("SELECT M.CODIGO FROM KORVA_NFE.NOTA_FISCAL NF "
                                               "LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD "
                                               "WHERE NF.ID_NOTA_FISCAL = :NOTA"),
                                porId("NOTA", idNota));
    const QString codigo = v.toString().trimmed();
    return codigo.isEmpty() ? QStringLiteral("55") : codigo;
}

double buscarTipoDocumentoNFe(db::Connection &c, double idNota)
{
    return c.scalar(QStringLiteral("SELECT TIPO_DOCUMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :NOTA"), porId("NOTA", idNota)).toDouble();
}

QString buscarCnpjIntermediadorNFe(db::Connection &c, double idNota)
{
    return c.scalar(QStringLiteral("SELECT CP.CNPJ_INTERMEDIADOR FROM KORVA_NFE.NOTA_FISCAL NF "
                                   "JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NF.CATEGORIA WHERE NF.ID_NOTA_FISCAL = :NOTA"),
                    porId("NOTA", idNota))
        .toString();
}

QString buscarPerfilIntermediadorNFe(db::Connection &c, double idNota)
{
    return c.scalar(QStringLiteral("SELECT CP.IDENTIFICACAO_PERFIL FROM KORVA_NFE.NOTA_FISCAL NF "
                                   "JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NF.CATEGORIA WHERE NF.ID_NOTA_FISCAL = :NOTA"),
                    porId("NOTA", idNota))
        .toString();
}

double cteEmitidoForaSistema(db::Connection &c, double idCte)
{
    return c.scalar(QStringLiteral("SELECT COALESCE(CC.DOCUMENTO_EMITIDO_FORA_SISTEMA, 0) FROM KORVA_FIS.CTE C "
                                   "JOIN KORVA_FIS.CATEGORIA_CTE CC ON CC.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE WHERE C.ID_CTE = :ID_CTE"),
                    porId("ID_CTE", idCte))
        .toDouble();
}

} // namespace korva::edoc_manager
