// The modality editor's tax sheets ("Tributo") and favoured-party panels: the panels the page rules show and
// hide by form of entry are laid out on the sheet they belong to, each with the field of the row it stands for.

#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace korva::payables {

using namespace korva;

namespace {

QString latin(const char *s)
{
    return QString::fromLatin1(s);
}

// A tax panel of the rules: its name without the bank's suffix, the column its field holds and the field's
// caption.
struct PainelTributo
{
    const char *raiz;
    const char *coluna;
    const char *legenda;
};

const PainelTributo kPaineisTributo[] = {
    {"DataExercicio", "EXERCICIO", "Exercício"},
    {"ParcelaTributo", "NUMERO_PARCELA_NOTIFICACAO", "Parcela"},
    {"ReceitaTributo", "CODIGO_RECEITA_TRIBUTO", "Código da Receita"},
    {"ValorOutrasEntidades", "VALOR_OUTRAS_ENTIDADES", "Valor Outras Entidades"},
    {"IeTributo", "INSCRICAO_ESTADUAL", "Inscrição Estadual"},
    {"DividaAtivaTributo", "CODIGO_DIVIDA_ATIVA", "Dívida Ativa"},
    {"Honorario", "VALOR_HONORARIO", "Honorários"},
    {"NumReferencia", "NUMERO_REFERENCIA_TRIBUTO", "Número de Referência"},
    {"TipoServicoTributo", "FINALIDADE_DOC", "Tipo de Serviço"},
    {"TipoDocumentoTrib", "TIPO_DOCUMENTO", "Tipo de Documento"},
    {"FGTS", "ID_FGTS", "Identificador FGTS"},
};

// A bank page with a tax sheet: the sheet, the suffix of its panels and labels, and the names that leave the
// suffix out (Banco Real's year panel and label, Itaú's payment-code panel).
struct FolhaTributo
{
    const char *folha;
    const char *sufixo;
    std::initializer_list<const char *> semSufixo;
};

const FolhaTributo kFolhasTributo[] = {
    {"TabTributoBB", "BB", {}},
    {"TabTributoSantander", "Santander", {}},
    {"TabTributoBradesco", "Bradesco", {}},
    {"TabTributoItau", "Itau", {"pnlCodigoPagamento"}},
    {"TabTributoReal", "Real", {"pnlDataExercicio", "lblExercicio"}},
    {"TabTributoUnb", "Unb", {}},
};

// The taxpayer of a tax payment: the fields every tax sheet carries above its panels.
const PainelTributo kContribuinte[] = {
    {"TipoContribuinte", "TIPO_CONTRIBUINTE", "Tipo Contribuinte"},
    {"IdContribuinte", "ID_CONTRIBUINTE", "Contribuinte"},
    {"NomeContribuinte", "NOME_CONTRIBUINTE", "Nome do Contribuinte"},
};

// The favoured-party panels of the pages: the name, and the document (with the person-type group where the
// page has one).
const char *const kSufixosFavorecido[] = {"BB", "Santander", "Bradesco", "Itau", "Real", "Unb", "Ctb"};

// The PIX sheets and the controls the page rules name for them, in the order they are shown: key type, key, QR
// code, account type and service type.
const struct
{
    const char *folha;
    std::initializer_list<const char *> controles;
} kFolhasPix[] = {
    {"tbPIX", {"cxTipoChave", "memoChave", "memoQRCode", "rgTipoConta", "cxDBRG_itau_pix"}},
    {"TabPix", {"cxDBRG_tipo_chave_pix", "DBM_chave_pix", "DBM_pix_qrcode", "cxDBRG_tipo_conta", "cxDBRG_tipo_do_pagamento"}},
    {"tabSofisaPIX", {"ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix", "edt_sofisa_pix_qrcode", "cxDBRadioGroup34"}},
};

// The year of the database-list banks' tax sheets: the sheet, the rules' edit and the rules' label that names
// the format the form of entry asks for.
const struct
{
    const char *folha, *edit, *rotulo;
} kExerciciosListaBanco[] = {
    {"tabSofisaTributo", "edtExercicioSofisa", "LblExercicioSofisa"},
    {"tabBanrisulTributo", "edtExercicioBanrisul", "LblExercicioBanrisul"},
    {"TbSTributoSicoob", "DBEditExercicioSicoob", "LblExercicioSicoob"},
};

} // namespace

ui::DBEdit *TF_Titulo_Pagar_Detalhe_Modalidade::editDoPainel(QWidget *painel, const QString &nome, const QString &coluna)
{
    auto *edit = forms::control<ui::DBEdit>(painel, nome.toLatin1().constData(), ui::ControlKind::TDBEdit);
    edit->SetDataSource(m_detalhe->DS_Titulo_Modalidade);
    edit->SetDataField(coluna);
    return edit;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::montaTributos()
{
    for (const FolhaTributo &f : kFolhasTributo) {
        QWidget *folha = controle(latin(f.folha));
        if (!folha)
            continue;
        const QString sufixo = latin(f.sufixo);
        const auto nomeDe = [&](const QString &base) -> QString {
            for (const char *s : f.semSufixo)
                if (base == latin(s))
                    return base;
            return base + sufixo;
        };
        auto *coluna = qobject_cast<QBoxLayout *>(folha->layout());
        if (!coluna)
            coluna = new QVBoxLayout(folha);

        // The taxpayer, on every form of entry of the sheet.
        QList<forms::RowField> contribuinte;
        for (const PainelTributo &c : kContribuinte)
            contribuinte.append({QString::fromUtf8(c.legenda), editDoPainel(folha, QStringLiteral("dbe") + latin(c.raiz) + sufixo, latin(c.coluna)),
                                 qstrcmp(c.raiz, "NomeContribuinte") == 0 ? 1 : 0});
        auto *form = new QFormLayout;
        forms::addFieldRow(form, contribuinte);
        coluna->addLayout(form);

        // The panels one under the other (those the form of entry hides take no room), each with its caption
        // and field.
        for (const PainelTributo &p : kPaineisTributo) {
            auto *painel = controle<QFrame>(nomeDe(QStringLiteral("pnl") + latin(p.raiz)));
            if (!painel || painel->layout())
                continue;
            auto *fila = new QHBoxLayout(painel);
            fila->setContentsMargins(0, 0, 0, 0);
            ui::DBEdit *edit = editDoPainel(painel, QStringLiteral("dbe") + latin(p.raiz) + sufixo, latin(p.coluna));
            // The year's caption is the rules' label, which names the format the form of entry asks for.
            QLabel *rotulo = qstrcmp(p.raiz, "DataExercicio") == 0 ? controle<QLabel>(nomeDe(QStringLiteral("lblExercicio"))) : nullptr;
            if (rotulo) {
                rotulo->setParent(painel);
                rotulo->setBuddy(edit);
                fila->addWidget(rotulo);
                fila->addWidget(edit, 1);
            } else {
                fila->addWidget(forms::captionFor(edit, QString::fromUtf8(p.legenda)));
                fila->addWidget(edit, 1);
            }
            coluna->addWidget(painel);
        }
        // The payment code (Itaú's and Bradesco's), which its own set-up put in its panel.
        if (auto *codigo = controle<QFrame>(nomeDe(QStringLiteral("pnlCodigoPagamento"))); codigo && codigo->layout())
            coluna->addWidget(codigo);
        coluna->addStretch(1);
    }

    // The database-list banks' year, bound to the row, on its tax sheet with the rules' label as its caption.
    for (const auto &e : kExerciciosListaBanco) {
        QWidget *folha = controle(latin(e.folha));
        auto *rotulo = controle<QLabel>(latin(e.rotulo));
        if (!folha || !rotulo)
            continue;
        ui::DBEdit *edit = editLigado(e.edit, QStringLiteral("EXERCICIO"));
        if (!edit)
            continue;
        // The caption the page set-up put before the rules' edit gives way to the rules' label.
        for (const auto &[legenda, nome] : std::as_const(m_legendas))
            if (legenda && nome == latin(e.edit))
                delete legenda.data();
        auto *coluna = qobject_cast<QBoxLayout *>(folha->layout());
        if (!coluna)
            coluna = new QVBoxLayout(folha);
        auto *fila = new QHBoxLayout;
        rotulo->setParent(folha);
        rotulo->setBuddy(edit);
        fila->addWidget(rotulo);
        fila->addWidget(edit, 1);
        coluna->insertLayout(0, fila);
    }

    // The PIX controls on their sheets: an edit with its caption on a row, a group on a row of its own.
    for (const auto &f : kFolhasPix) {
        QWidget *folha = controle(latin(f.folha));
        if (!folha)
            continue;
        auto *coluna = qobject_cast<QBoxLayout *>(folha->layout());
        if (!coluna)
            coluna = new QVBoxLayout(folha);
        for (const char *nome : f.controles) {
            QWidget *w = controle(latin(nome));
            if (!w || folha->isAncestorOf(w))
                continue;
            QLabel *legenda = nullptr;
            for (const auto &[rotulo, dono] : std::as_const(m_legendas))
                if (rotulo && dono == latin(nome))
                    legenda = rotulo.data();
            if (legenda) {
                auto *fila = new QHBoxLayout;
                fila->addWidget(legenda);
                fila->addWidget(w, 1);
                coluna->addLayout(fila);
            } else {
                coluna->addWidget(w);
            }
        }
        coluna->addStretch(1);
    }

    for (const char *s : kSufixosFavorecido) {
        const QString sufixo = latin(s);
        if (auto *painel = controle<QFrame>(QStringLiteral("pnlFavorecido") + sufixo); painel && !painel->layout()) {
            auto *fila = new QHBoxLayout(painel);
            fila->setContentsMargins(0, 0, 0, 0);
            ui::DBEdit *nome = editDoPainel(painel, QStringLiteral("dbeFavorecido") + sufixo, QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"));
            fila->addWidget(forms::captionFor(nome, QStringLiteral("Favorecido")));
            fila->addWidget(nome, 1);
        }
        if (auto *painel = controle<QFrame>(QStringLiteral("pnlDadosFavorecido") + sufixo)) {
            auto *fila = qobject_cast<QBoxLayout *>(painel->layout());
            if (!fila) {
                fila = new QHBoxLayout(painel);
                fila->setContentsMargins(0, 0, 0, 0);
            }
            ui::DBEdit *documento = editDoPainel(painel, QStringLiteral("dbeCnpjCpfFavorecido") + sufixo, QStringLiteral("CNPJ_CPF_FAVORECIDO"));
            fila->addWidget(forms::captionFor(documento, QStringLiteral("CNPJ/CPF")));
            fila->addWidget(documento, 1);
        }
    }
}

} // namespace korva::payables
