#include "edoc_manager/core/PreferenciaImpressao.h"

#include "platform/db/Connection.h"

namespace korva::edoc_manager {

namespace db = korva::db;

namespace {

// The preference's mark in the table's name-value rows, which it shares with other preferences.
const QString ChavePreferencia = QStringLiteral("IMPRESSAO_EDOC");

} // namespace

QStringList impressorasEdoc(const QString &lista)
{
    QStringList nomes;
    for (const QString &parte : lista.split(QLatin1Char(';'))) {
        const QString nome = parte.trimmed();
        if (!nome.isEmpty())
            nomes << nome;
    }
    return nomes;
}

int posicaoImpressora(const QStringList &impressoras, const QString &impressora)
{
    const int i = int(impressoras.indexOf(impressora));
    return i < 0 ? 0 : i;
}

QString obterImpressoraEdoc(bool utilizaImpressaoEdoc, int indiceEscolhido, const QString &textoEscolhido)
{
    return utilizaImpressaoEdoc && indiceEscolhido > 0 ? textoEscolhido : QString();
}

QVariant entidadeDoUsuario(db::Connection &conexao)
{
    return conexao.scalar(QStringLiteral("SELECT F.ID_ENTIDADE FROM KORVA_RH.FUNCIONARIO F WHERE UPPER(F.USERNAME) = UPPER(TRIM(USER))"));
}

PreferenciaImpressao lePreferenciaImpressao(db::Connection &conexao)
{
    PreferenciaImpressao p;
    p.idEntidade = entidadeDoUsuario(conexao);
    if (p.idEntidade.isNull())
        return p;
    const db::ResultSet r = conexao.query(
        QStringLiteral("SELECT ID_USUARIO_PREFERENCIAS, UTILIZA_IMPRESSAO_EDOC, IMPRESSORA FROM KORVA.USUARIO_PREFERENCIAS "
                       " WHERE ID_ENTIDADE = :ID_ENTIDADE AND ID_USUARIO_PREFERENCIAS IS NOT NULL ORDER BY ID_USUARIO_PREFERENCIAS"),
        db::Params{}.set(QStringLiteral("ID_ENTIDADE"), p.idEntidade));
    if (r.isEmpty())
        return p;
    p.idUsuarioPreferencias = r.value(0, QStringLiteral("ID_USUARIO_PREFERENCIAS"));
    p.utilizaImpressaoEdoc = r.value(0, QStringLiteral("UTILIZA_IMPRESSAO_EDOC")).toInt() == 1;
    p.impressora = r.value(0, QStringLiteral("IMPRESSORA")).toString();
    return p;
}

void gravaPreferenciaImpressao(db::Connection &conexao, PreferenciaImpressao &p)
{
    // A user without an employee record has nowhere to keep the preference.
    if (p.idEntidade.isNull())
        return;
    db::Transaction t(conexao);
    const QVariant impressora = p.utilizaImpressaoEdoc && !p.impressora.isEmpty() ? QVariant(p.impressora) : QVariant();
    if (p.idUsuarioPreferencias.isNull()) {
        p.idUsuarioPreferencias = conexao.nextSequenceValue(QStringLiteral("KORVA.SQ_USUARIO_PREFERENCIAS"));
        conexao.execute(QStringLiteral("INSERT INTO KORVA.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, USUARIO, PREFERENCIA, "
                                       "UTILIZA_IMPRESSAO_EDOC, IMPRESSORA, ID_ENTIDADE) "
                                       "VALUES (:ID, TRIM(USER), :PREFERENCIA, :UTILIZA, :IMPRESSORA, :ID_ENTIDADE)"),
                        db::Params{}
                            .set(QStringLiteral("ID"), p.idUsuarioPreferencias)
                            .set(QStringLiteral("PREFERENCIA"), ChavePreferencia)
                            .set(QStringLiteral("UTILIZA"), p.utilizaImpressaoEdoc ? 1 : 0)
                            .set(QStringLiteral("IMPRESSORA"), impressora)
                            .set(QStringLiteral("ID_ENTIDADE"), p.idEntidade));
    } else {
        conexao.execute(QStringLiteral("UPDATE KORVA.USUARIO_PREFERENCIAS SET UTILIZA_IMPRESSAO_EDOC = :UTILIZA, IMPRESSORA = :IMPRESSORA, "
                                       "ID_ENTIDADE = :ID_ENTIDADE WHERE ID_USUARIO_PREFERENCIAS = :ID"),
                        db::Params{}
                            .set(QStringLiteral("ID"), p.idUsuarioPreferencias)
                            .set(QStringLiteral("UTILIZA"), p.utilizaImpressaoEdoc ? 1 : 0)
                            .set(QStringLiteral("IMPRESSORA"), impressora)
                            .set(QStringLiteral("ID_ENTIDADE"), p.idEntidade));
    }
    t.commit();
}

} // namespace korva::edoc_manager
